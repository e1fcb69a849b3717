# The playlist editor loads the stored list up to its first gap, and closing
# it stores the edited list as "item0".."itemN-1" and deletes the stale
# "itemN"; a value after the gap stays as it was.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/host_lib.sh"
source "$(dirname "$0")/../tools/show_lib.sh"
need_pack

name="Cfg Playlist"
dir="$SCENARIO_DIR/show"
mkdir -p "$dir"
solid_picture "$dir/red.png" "#FF0000"
cat >"$dir/show.toml" <<TOML
[show]
name = "$name"
[settings]
allow_own_playlist = true
[[items]]
file = "red.png"
TOML
scr="$SCENARIO_DIR/playlist.scr"
pack_show "$dir/show.toml" "$scr"
exe=(--exe playlist.scr)
key="$(settings_key "$name")\\PlayList"
wine reg delete "$(settings_key "$name")" /f >/dev/null 2>&1 || true
for entry in "item0=C:\\music\\a.wav" "item1=C:\\music\\b.wav" "item2=C:\\music\\c.wav" "item4=C:\\music\\e.wav"; do
    wine reg add "$key" /v "${entry%%=*}" /t REG_SZ /d "${entry#*=}" /f >/dev/null 2>&1 || fail "could not store $entry"
done

start_program pid "$scr" /c
wait_window "$name" "${exe[@]}" || fail "no configuration box"
select_tab "$name" 3 "&Mute sounds" "${exe[@]}" || fail "the Sound page did not open"
screenshot "$SCENARIO_DIR/page-sound.png"
press_button "$name" "Edit My Playlist..." "${exe[@]}" || fail "no playlist editor button"
wait_window "My Playlist" "${exe[@]}" || fail "the playlist editor did not open"
screenshot "$SCENARIO_DIR/editor.png"
lines=$(control_items "My Playlist" ListBox "${exe[@]}")
expected=$'0\t1\tC:\\music\\a.wav\n1\t0\tC:\\music\\b.wav\n2\t0\tC:\\music\\c.wav'
[[ $lines == "$expected" ]] || fail "the editor lists (index, selected, path):"$'\n'"$lines"
# The first line is selected: Remove deletes it.
press_button "My Playlist" Remove "${exe[@]}" || fail "no Remove button"
poll "$E2E_WINDOW_DEADLINE" eval '[[ $(control_items "My Playlist" ListBox "${exe[@]}" | wc -l) == 2 ]]' ||
    fail "Remove did not delete a line"
press_button "My Playlist" Close "${exe[@]}" || fail "no Close button in the editor"
poll "$E2E_WINDOW_DEADLINE" eval '! window_exists "My Playlist" "${exe[@]}"' || fail "the editor did not close"

[[ $(reg_value "$key" item0) == 'C:\music\b.wav' ]] || fail "item0 is '$(reg_value "$key" item0)'"
[[ $(reg_value "$key" item1) == 'C:\music\c.wav' ]] || fail "item1 is '$(reg_value "$key" item1)'"
! reg_value "$key" item2 >/dev/null || fail "the stale item2 was not deleted: $(reg_query "$key")"
[[ $(reg_value "$key" item4) == 'C:\music\e.wav' ]] || fail "item4 after the gap changed: $(reg_query "$key")"

press_button "$name" Close "${exe[@]}" || fail "no Close button in the box"
code=$(wait_exit "$pid") || fail "the box did not end the program"
[[ $code == 0 ]] || fail "exit code $code"
