# Kestrel Studio's item pane sets every kind of item option through its
# tabs. Caption: a text, bold, shadow and a yellow text colour chosen in the
# colour dialog, which the preview shows. Item: a mask and an enter sound
# from their lists, mirror and grey. Effects: a selection of the item's own
# (one effect) and its own speed. Then, both items selected, Flip. Saved,
# the manifest's first item holds all those keys; the second only Flip.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/show_lib.sh"
source "$(dirname "$0")/../tools/studio_lib.sh"

dir="$SCENARIO_DIR/show"
mkdir -p "$dir"
solid_picture "$dir/red.png" "#FF0000" 320 240
solid_picture "$dir/blue.png" "#0000FF"
solid_picture "$dir/oval.png" "#FFFFFF"
tone "$dir/bell.wav" 0.2 440
cat >"$dir/show.toml" <<'TOML'
[settings]
sizing = "fit"
[[masks]]
name = "oval"
file = "oval.png"
[[enter_sounds]]
name = "bell"
file = "bell.wav"
[[items]]
file = "red.png"
[[items]]
file = "blue.png"
TOML

start_studio pid "$dir/show.toml"
title="show.toml - Kestrel Studio"
wintext lvset "$title" 0 select "${exe[@]}" >/dev/null || fail "cannot select the first item"

# centre_after TITLE LABEL CLASS : the centre of the first control of CLASS
# after the label LABEL in the window TITLE.
centre_after() {
    window_tree "$1" "${exe[@]}" | awk -F'\t' -v l="$2" -v c="$3" \
        '$10 == l { after = 1; next } after && $1 == c { print int(($6 + $8) / 2), int(($7 + $9) / 2); exit }'
}
# type_over X Y TEXT : replaces the text of the edit at X Y with TEXT.
type_over() {
    click_at "$1" "$2"
    send_keys End $(printf 'BackSpace %.0s' {1..12})
    xdotool type --delay 20 "$3"
}

# Caption.
select_tab "$title" 1 "Ca&ption:" "${exe[@]}" || fail "no Caption tab: $(window_tree "$title" "${exe[@]}")"
read -r x y < <(centre_after "$title" "Ca&ption:" Edit)
[[ -n ${y:-} ]] || fail "no caption box"
click_at "$x" "$y"
xdotool type --delay 20 "HELLO THERE"
press_button "$title" "Bo&ld" "${exe[@]}" || fail "no Bold box"
title="show.toml * - Kestrel Studio"
wait_window "$title" "${exe[@]}" || fail "the caption did not change the project"
press_button "$title" "Shadow" "${exe[@]}" || fail "no Shadow box"
press_button "$title" "Te&xt colour..." "${exe[@]}" || fail "no text colour button"
wait_window Color "${exe[@]}" || fail "no colour dialog"
# White, the caption's first colour, without its blue: yellow.
read -r x y < <(window_tree Color "${exe[@]}" |
    awk -F'\t' '$1 == "Edit" && $2 == 708 { print int(($6 + $8) / 2), int(($7 + $9) / 2) }')
[[ -n ${y:-} ]] || fail "no Blue box in the colour dialog: $(window_tree Color "${exe[@]}")"
type_over "$x" "$y" 0
press_button Color OK "${exe[@]}" || fail "no OK in the colour dialog"
poll "$E2E_WINDOW_DEADLINE" eval '! window_exists Color "${exe[@]}"' || fail "the colour dialog stays"

# The preview shows the caption's letters in yellow.
read -r left top right bottom < <(window_tree "$title" "${exe[@]}" |
    awk -F'\t' '$1 == "Static" && $10 == "" { a = ($8 - $6) * ($9 - $7); if (a > best) { best = a; r = $6 " " $7 " " $8 " " $9 } }
                END { if (!best) exit 1; print r }') || fail "no preview pane"
yellow() {
    screenshot "$SCENARIO_DIR/pane.png"
    count_colour "$SCENARIO_DIR/pane.png" "$left" "$top" "$right" "$bottom" "#FFFF00" 10
}
poll "$E2E_WINDOW_DEADLINE" eval '(($(yellow) >= 30))' || fail "the preview shows no yellow caption: $(yellow) pixels"

# Item: the mask and the enter sound are the lists' second choices (after "None").
select_tab "$title" 0 "M&ask:" "${exe[@]}" || fail "no Item tab"
for label in "M&ask:" "Enter &sound:"; do
    read -r x y < <(centre_after "$title" "$label" ComboBox)
    [[ -n ${y:-} ]] || fail "no list after $label"
    click_at "$x" "$y"
    send_keys Down Return
done
press_button "$title" "&Mirror" "${exe[@]}" || fail "no Mirror box"
press_button "$title" "&Grey" "${exe[@]}" || fail "no Grey box"

# Effects: its own, none but the first, at speed 8.
select_tab "$title" 2 "&Choose its own:" "${exe[@]}" || fail "no Effects tab"
press_button "$title" "&Choose its own:" "${exe[@]}" || fail "no own effects choice"
poll "$E2E_WINDOW_DEADLINE" eval 'window_tree "$title" "${exe[@]}" | grep -qP "^Button\t\d+\t-\t1\t1\t.*\tSelect &all$"' ||
    fail "the own effects stay disabled"
press_button "$title" "&Select none" "${exe[@]}" || fail "no Select none button"
read -r x y < <(window_tree "$title" "${exe[@]}" |
    awk -F'\t' '$1 == "SysListView32" && ++n == 2 { print $6 + 60, $7 + 10 }')
[[ -n ${y:-} ]] || fail "no effects list"
click_at "$x" "$y"
send_keys space
read -r x y < <(centre_after "$title" "S&peed 1-10:" Edit)
type_over "$x" "$y" 8

# Both items selected, Flip applies to both; each keeps its other options.
wintext lvset "$title" 1 select "${exe[@]}" >/dev/null || fail "cannot select the second item too"
[[ $(control_items "$title" SysListView32 "${exe[@]}" | cut -f3 | tr -d '\n') == 11 ]] ||
    fail "not both items are selected: $(control_items "$title" SysListView32 "${exe[@]}")"
select_tab "$title" 0 "M&ask:" "${exe[@]}" || fail "no Item tab"
press_button "$title" "F&lip" "${exe[@]}" || fail "no Flip box"
poll "$E2E_WINDOW_DEADLINE" eval '[[ $(check_state "$title" "F&lip" "${exe[@]}") == 1 ]]' || fail "Flip stays unchecked"

send_keys ctrl+s
title="show.toml - Kestrel Studio"
wait_window "$title" "${exe[@]}" || fail "Ctrl+S did not save"
first=$(awk '/^\[\[items\]\]/ { n++ } n == 1' "$dir/show.toml")
second=$(awk '/^\[\[items\]\]/ { n++ } n == 2' "$dir/show.toml")
for line in 'mask = "oval"' 'enter_sound = "bell"' 'mirror = true' 'flip = true' 'grey = true' 'effects = [1]' \
    'effect_speed = 8' 'text = "HELLO THERE"' 'style = ["bold"]' 'color = "#FFFF00"' 'shadow = true'; do
    grep -qxF "$line" <<<"$first" || fail "the first item lacks $line: $(cat "$dir/show.toml")"
done
[[ $second == $'[[items]]\nfile = "blue.png"\nflip = true' ]] || fail "the second item has more than Flip: $second"
if [[ -x $KESTREL_PACK ]]; then pack_show "$dir/show.toml" "$SCENARIO_DIR/pack.scr"; fi
close_window "$title" "${exe[@]}"
code=$(wait_exit "$pid") || fail "the studio did not end"
[[ $code == 0 ]] || fail "exit code $code"
