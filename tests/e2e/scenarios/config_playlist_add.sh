# The playlist editor's Add button opens the file dialog; a chosen file is
# appended with its full path, the next opening starts in that file's folder
# (two names given there without a folder are both appended, in order), and
# closing the editor stores the lines as "item0".."item2".
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/host_lib.sh"
source "$(dirname "$0")/../tools/show_lib.sh"
need_pack

name="Cfg Playlist Add"
dir="$SCENARIO_DIR/show"
mkdir -p "$dir"
solid_picture "$dir/red.png" "#FF0000"
printf '[show]\nname = "%s"\n[settings]\nallow_own_playlist = true\n[[items]]\nfile = "red.png"\n' "$name" \
    >"$dir/show.toml"
scr="$SCENARIO_DIR/add.scr"
pack_show "$dir/show.toml" "$scr"
exe=(--exe add.scr)
key="$(settings_key "$name")\\PlayList"
wine reg delete "$(settings_key "$name")" /f >/dev/null 2>&1 || true
tunes="$WINEPREFIX/drive_c/kestrel_tunes"
mkdir -p "$tunes"
for tune in one two three; do tone "$tunes/$tune.wav" 0.2 440; done

# add_files TEXT COUNT : Add, type TEXT as the file name, Open, and wait for COUNT lines.
add_files() {
    press_button "My Playlist" Add "${exe[@]}" || fail "no Add button"
    wait_window Open "${exe[@]}" || fail "the file dialog did not open"
    wintext settext Open Edit "$1" "${exe[@]}" || fail "no file name box in the file dialog"
    press_button Open "&Open" "${exe[@]}" || fail "no Open button in the file dialog"
    poll "$E2E_WINDOW_DEADLINE" eval '[[ $(control_items "My Playlist" ListBox "${exe[@]}" | wc -l) == '"$2"' ]]' ||
        fail "the list has $(control_items "My Playlist" ListBox "${exe[@]}" | wc -l) lines after adding '$1'"
}

start_program pid "$scr" /c
wait_window "$name" "${exe[@]}" || fail "no configuration box"
press_button "$name" "Edit My Playlist..." "${exe[@]}" || fail "no playlist editor button"
wait_window "My Playlist" "${exe[@]}" || fail "the playlist editor did not open"
add_files 'C:\kestrel_tunes\one.wav' 1
add_files '"two.wav" "three.wav"' 3
lines=$(control_items "My Playlist" ListBox "${exe[@]}" | cut -f3)
expected=$'C:\\kestrel_tunes\\one.wav\nC:\\kestrel_tunes\\two.wav\nC:\\kestrel_tunes\\three.wav'
[[ $lines == "$expected" ]] || fail "the editor lists:"$'\n'"$lines"
press_button "My Playlist" Close "${exe[@]}" || fail "no Close button in the editor"
poll "$E2E_WINDOW_DEADLINE" eval '! window_exists "My Playlist" "${exe[@]}"' || fail "the editor did not close"

index=0
while read -r path; do
    [[ $(reg_value "$key" "item$index") == "$path" ]] || fail "item$index is '$(reg_value "$key" "item$index")'"
    index=$((index + 1))
done <<<"$expected"
! reg_value "$key" item3 >/dev/null || fail "an item3 was stored: $(reg_query "$key")"

press_button "$name" Close "${exe[@]}" || fail "no Close button in the box"
code=$(wait_exit "$pid") || fail "the box did not end the program"
[[ $code == 0 ]] || fail "exit code $code"
