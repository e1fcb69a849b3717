# Kestrel Studio's preview pane shows the selected item's frame as the show
# composes it: a red picture, then, while a caption is typed, the caption's
# white letters over it; leaving the caption makes it the item's.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/show_lib.sh"
source "$(dirname "$0")/../tools/studio_lib.sh"

dir="$SCENARIO_DIR/show"
mkdir -p "$dir"
solid_picture "$dir/red.png" "#FF0000" 320 240
printf '[settings]\nsizing = "fit"\n[[items]]\nfile = "red.png"\n' >"$dir/show.toml"

start_studio pid "$dir/show.toml"
title="show.toml - Kestrel Studio"
wintext lvset "$title" 0 select "${exe[@]}" >/dev/null || fail "cannot select the item"

# The preview: the largest picture control without a text.
preview_rect() {
    window_tree "$title" "${exe[@]}" |
        awk -F'\t' '$1 == "Static" && $10 == "" { a = ($8 - $6) * ($9 - $7); if (a > best) { best = a; r = $6 " " $7 " " $8 " " $9 } }
                    END { if (!best) exit 1; print r }'
}
read -r left top right bottom < <(preview_rect) || fail "no preview pane: $(window_tree "$title" "${exe[@]}")"
((right - left >= 100 && bottom - top >= 80)) || fail "the preview pane is too small: $left $top $right $bottom"

# red_and_white : the pane's red pixels and white pixels.
red_and_white() {
    screenshot "$SCENARIO_DIR/pane.png"
    echo "$(count_colour "$SCENARIO_DIR/pane.png" "$left" "$top" "$right" "$bottom" "#FF0000") $(count_colour \
        "$SCENARIO_DIR/pane.png" "$left" "$top" "$right" "$bottom" "#FFFFFF" 10)"
}
area=$(((right - left) * (bottom - top)))
poll "$E2E_WINDOW_DEADLINE" eval 'read -r red white < <(red_and_white); ((red > area / 3 && white == 0))' ||
    fail "the preview does not show the red picture alone: $(red_and_white) of $area pixels"

# edit_after LABEL : the rectangle of the first edit after the label LABEL.
edit_after() {
    window_tree "$title" "${exe[@]}" |
        awk -F'\t' -v l="$1" '$10 == l { after = 1; next } after && $1 == "Edit" { print $6, $7, $8, $9; exit }'
}

# Type a caption into the caption box, on the options' Caption tab.
select_tab "$title" 1 "Ca&ption:" "${exe[@]}" || fail "no Caption tab: $(window_tree "$title" "${exe[@]}")"
# (select_tab uses the names left, top, right and bottom too.)
read -r left top right bottom < <(preview_rect)
read -r cl ct cr cb < <(edit_after "Ca&ption:")
[[ -n ${cb:-} ]] || fail "no caption box"
click_at $(((cl + cr) / 2)) $(((ct + cb) / 2))
xdotool type --delay 20 "HELLO PREVIEW"
poll "$E2E_WINDOW_DEADLINE" eval 'read -r red white < <(red_and_white); ((red > area / 4 && white >= 30))' ||
    fail "the preview shows no caption: $(red_and_white) (red, white) of $area pixels"

# Leaving the box (for the show's name) makes the caption the item's.
read -r nl nt nr nb < <(edit_after "&Name:")
click_at $(((nl + nr) / 2)) $(((nt + nb) / 2))
wait_window "show.toml * - Kestrel Studio" "${exe[@]}" || fail "the caption did not change the project"
