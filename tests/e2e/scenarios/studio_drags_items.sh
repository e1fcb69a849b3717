# Kestrel Studio's items list reorders by dragging: the first row dragged
# into the gap below the third goes there, as one change that Ctrl+Z
# undoes; a drag that Escape cancels changes nothing; Alt+Down moves the
# selected row one place down.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/show_lib.sh"
source "$(dirname "$0")/../tools/studio_lib.sh"

dir="$SCENARIO_DIR/show"
mkdir -p "$dir"
for name in a b c d; do solid_picture "$dir/$name.png" "#808080"; done
printf '[[items]]\nfile = "%s.png"\n' a b c d >"$dir/show.toml"

start_studio pid "$dir/show.toml"
title="show.toml - Kestrel Studio"

# order : the list's files, without extensions, in one word.
order() { control_items "$title" SysListView32 "${exe[@]}" | cut -f4 | sed 's/\.png$//' | tr -d '\n'; }
[[ $(order) == abcd ]] || fail "the list shows $(order)"

# drag ROW Y_OF_DROP [KEY_BEFORE_RELEASE] : presses on the row's middle,
# moves in steps to Y (screen), optionally presses a key, then releases.
drag() {
    local row=$1 y=$2 key=${3:-} left top right bottom
    read -r left top right bottom < <(wintext lvrect "$title" "$row" "${exe[@]}" | tr -d '\r') || fail "no row $row"
    local x=$(((left + right) / 3)) from=$(((top + bottom) / 2))
    xdotool mousemove "$x" "$from" mousedown 1
    for step in 1 2 3 4 5 6; do xdotool mousemove "$x" $((from + (y - from) * step / 6)); done
    # Without --clearmodifiers, which would let the mouse button go first.
    [[ -n $key ]] && xdotool key "$key"
    xdotool mouseup 1
}
row_rect() { wintext lvrect "$title" "$1" "${exe[@]}" | tr -d '\r'; }

# Row 0 dropped in the lower half of row 2: into the gap before row 3.
read -r _ top2 _ bottom2 < <(row_rect 2)
drag 0 $((bottom2 - (bottom2 - top2) / 4))
title="show.toml * - Kestrel Studio"
wait_window "$title" "${exe[@]}" || fail "the drop did not change the project: $(order)"
[[ $(order) == bcad ]] || fail "after the drop the list shows $(order), not bcad"

send_keys ctrl+z
title="show.toml - Kestrel Studio"
wait_window "$title" "${exe[@]}" || fail "Ctrl+Z did not undo the drop"
[[ $(order) == abcd ]] || fail "after the undo the list shows $(order), not abcd"

# A drag that Escape cancels: nothing moves.
read -r _ top3 _ bottom3 < <(row_rect 3)
drag 0 $((bottom3 - 2)) Escape
[[ $(order) == abcd ]] || fail "a cancelled drag moved rows"
window_exists "$title" "${exe[@]}" || fail "a cancelled drag changed the project"

# Alt+Down on the selected row (the first, still selected by the drag).
wintext lvset "$title" 0 select "${exe[@]}" >/dev/null || fail "cannot select the first row"
send_keys alt+Down
title="show.toml * - Kestrel Studio"
wait_window "$title" "${exe[@]}" || fail "Alt+Down changed nothing"
[[ $(order) == bacd ]] || fail "Alt+Down gave $(order), not bacd"
