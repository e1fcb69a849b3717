# A translation table in the payload renames the configuration box's
# captions: "About" becomes the replacement followed by "...", a tab and a
# group box with the same English text both change, and the About window and
# the playlist editor translate their own captions with the same table. Key
# lines outside the "Screen Saver" section (before it, or under a section
# written with brackets) change nothing.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/host_lib.sh"
source "$(dirname "$0")/../tools/show_lib.sh"
need_pack

name="Cfg Translated"
dir="$SCENARIO_DIR/show"
mkdir -p "$dir"
solid_picture "$dir/red.png" "#FF0000"
printf '%s\r\n' "Select None=Before any section" "Screen Saver" "About=Info" "Close=Done" "General=Basics" \
    "My Playlist=Tunes" "Remove=Drop" "[Screen Saver]" "Select All=Bracketed" >"$dir/table.txt"
cat >"$dir/show.toml" <<TOML
[show]
name = "$name"
text_table = "table.txt"
[settings]
allow_own_playlist = true
[[items]]
file = "red.png"
TOML
scr="$SCENARIO_DIR/translated.scr"
pack_show "$dir/show.toml" "$scr"
exe=(--exe translated.scr)

start_program pid "$scr" /c
wait_window "$name" "${exe[@]}" || fail "no configuration box"
screenshot "$SCENARIO_DIR/box.png"
texts=$(window_texts "$name" "${exe[@]}")
for caption in "Info..." "Done" "Select All" "Select None" "Edit My Playlist..."; do
    grep -qxF "$caption" <<<"$texts" || fail "no control '$caption' in:"$'\n'"$texts"
done
for caption in "About..." "Close" "Bracketed" "Before any section"; do
    ! grep -qxF "$caption" <<<"$texts" || fail "untranslated or wrongly translated '$caption' in:"$'\n'"$texts"
done
# The "Sound" page's group box "General" and the first tab share the key.
[[ $(grep -cxF "Basics" <<<"$texts") -ge 1 ]] || fail "the group box 'General' is not translated"
first=$(control_items "$name" SysTabControl32 "${exe[@]}" | head -1 | cut -f2)
[[ $first == Basics ]] || fail "the first tab is '$first', expected 'Basics'"

press_button "$name" "Info..." "${exe[@]}" || fail "no Info... button"
wait_window Info "${exe[@]}" || fail "the About window did not open under its translated caption"
window_texts Info "${exe[@]}" | grep -qxF Done || fail "the About window's Close is not translated"
press_button Info Done "${exe[@]}" || fail "no Done button in the About window"
poll "$E2E_WINDOW_DEADLINE" eval '! window_exists Info "${exe[@]}"' || fail "the About window did not close"

press_button "$name" "Edit My Playlist..." "${exe[@]}" || fail "no playlist editor button"
wait_window Tunes "${exe[@]}" || fail "the playlist editor did not open under its translated caption"
texts=$(window_texts Tunes "${exe[@]}")
for caption in Drop Done "Remove All" "Sound Preview"; do
    grep -qxF "$caption" <<<"$texts" || fail "no '$caption' in the playlist editor:"$'\n'"$texts"
done
press_button Tunes Done "${exe[@]}" || fail "no Done button in the playlist editor"
poll "$E2E_WINDOW_DEADLINE" eval '! window_exists Tunes "${exe[@]}"' || fail "the playlist editor did not close"

press_button "$name" Done "${exe[@]}" || fail "no Done button in the box"
code=$(wait_exit "$pid") || fail "the box did not end the program"
[[ $code == 0 ]] || fail "exit code $code"
