# Without arguments the screen saver opens its configuration box under the
# saver's name, with the effective settings; closing it stores them: the
# payload's defaults where nothing was stored, the stored value over them.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/host_lib.sh"
source "$(dirname "$0")/../tools/show_lib.sh"
need_pack

dir="$SCENARIO_DIR/show"
mkdir -p "$dir"
solid_picture "$dir/red.png" "#FF0000"
cat >"$dir/show.toml" <<'TOML'
[show]
name = "Kestrel Settings"
[settings]
seconds = 7
effect_speed = 3
[[items]]
file = "red.png"
TOML
scr="$SCENARIO_DIR/settings.scr"
pack_show "$dir/show.toml" "$scr"
key=$(settings_key "Kestrel Settings")
store_setting "Kestrel Settings" EffectSpeed 9

start_program pid "$scr"
wait_window "Kestrel Settings" --exe settings.scr || fail "no configuration box"
press_button "Kestrel Settings" Close --exe settings.scr || fail "no Close button"
code=$(wait_exit "$pid") || fail "the configuration box did not end the program"
[[ $code == 0 ]] || fail "exit code $code"
[[ $(reg_value "$key" Seconds) == 0x7 ]] || fail "Seconds not stored from the payload: $(reg_query "$key")"
[[ $(reg_value "$key" EffectSpeed) == 0x9 ]] || fail "the stored EffectSpeed was not kept: $(reg_query "$key")"
