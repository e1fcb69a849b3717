# The melodies play one after the other: when the first one ends (MCI's end
# report, played on the ALSA null device), the second one is extracted and
# started, and the playlist comes round to the first again.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/host_lib.sh"
source "$(dirname "$0")/../tools/show_lib.sh"
need_pack

dir="$SCENARIO_DIR/show"
mkdir -p "$dir"
solid_picture "$dir/red.png" "#FF0000" 64 48
tone "$dir/short.wav" 1 440
tone "$dir/long.wav" 2 660
cat >"$dir/show.toml" <<'TOML'
[show]
name = "Kestrel Music"
[settings]
sizing = 2
shuffle_melody = false
[[items]]
file = "red.png"
[[melodies]]
file = "short.wav"
[[melodies]]
file = "long.wav"
TOML
scr="$SCENARIO_DIR/music.scr"
pack_show "$dir/show.toml" "$scr"
shortSize=$(stat -c %s "$dir/short.wav")
longSize=$(stat -c %s "$dir/long.wav")

# playing SIZE : the extracted melody file has the size of that melody.
playing() {
    local file
    file=$(ss_files | grep -i 'SSSND' | head -1)
    [[ -n $file && $(stat -c %s "$file" 2>/dev/null) == "$1" ]]
}

start_program pid "$scr" /s
wait_window "Kestrel Music" --exe music.scr || fail "no show window"
poll 30 playing "$longSize" || fail "the second melody did not follow the first"
poll 30 playing "$shortSize" || fail "the playlist did not come round to the first melody"
is_running "$pid" || fail "the show ended"
send_keys Escape
code=$(wait_exit "$pid") || fail "Escape did not end the show"
[[ $code == 0 ]] || fail "exit code $code"
leftover=$(ss_files | grep -i 'SSSND\|SSIMG')
[[ -z $leftover ]] || fail "member files left behind: $leftover"
