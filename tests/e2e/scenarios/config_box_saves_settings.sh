# The configuration box of a show opens for /c under the show's name with its
# captions, a click on a check box changes the setting, and closing the box
# writes every setting for the current user.
source "$(dirname "$0")/../lib.sh"

name="Aurora Config"
key="HKCU\\Software\\Glowmere\\$name"
scr="$SCENARIO_DIR/aurora.scr"
cp "$KESTREL_SCR" "$scr"
{
    printf '\x0d\x00%s' "$name"
    head -c 34 /dev/zero # the other 17 strings, empty
} >>"$scr"
write_trailer "$scr" $((49 + 230)) "Kestrelpak"
wine reg delete "$key" /f >/dev/null 2>&1 || true

start_program pid "$scr" /c
wait_window "$name" --exe aurora.scr || fail "the configuration box did not open"
texts=$(window_texts "$name" --exe aurora.scr)
for caption in "Image Duration" "&Resize to fit screen *" "Select All" "&Mute sounds" "Exit Conditions" \
    "About..." "Close"; do
    grep -qxF "$caption" <<<"$texts" || fail "no control '$caption' in:"$'\n'"$texts"
done

press_button "$name" "&Mute sounds" --exe aurora.scr || fail "no Mute check box"
press_button "$name" "Close" --exe aurora.scr || fail "no Close button"
code=$(wait_exit "$pid") || fail "the box did not close"
[[ $code == 0 ]] || fail "exit code $code; output: $(cat "$SCENARIO_DIR/program.out" "$SCENARIO_DIR/program.err")"

expect_value() {
    local value
    value=$(reg_value "$key" "$1") || fail "no value $1 under $key"
    [[ $value == *"$2" ]] || fail "$1 is '$value', expected '$2'"
}
expect_value Mute 0x1
# The header's zero display time and speed show limited to their controls.
expect_value Seconds 0x1
expect_value EffectSpeed 0x1
# No built-in melody: the own playlist is the only choice.
expect_value UseCustomPlaylist 0x1
for value in ExitESC Stretch DisplayOrder DesktopStart Loop ShuffleMelody Effect PlayOneRandom ExitMouseMove \
    ExitMouseButton ExitKeyboard DisableTwoMonitors; do
    reg_query "$key" "$value" | grep -q "$value" || fail "no value $value written"
done
