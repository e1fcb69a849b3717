# The configuration box's "About..." button opens the About window with the
# show's name, the author's text and the web address as its link; its Close
# button closes it and the box stays.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/host_lib.sh"
source "$(dirname "$0")/../tools/show_lib.sh"
need_pack

name="Cfg About Harbour"
dir="$SCENARIO_DIR/show"
mkdir -p "$dir"
solid_picture "$dir/red.png" "#FF0000"
cat >"$dir/show.toml" <<TOML
[show]
name = "$name"
about_text = "Pictures of the harbour at dusk"
website = "www.example.com/harbour"
[[items]]
file = "red.png"
TOML
scr="$SCENARIO_DIR/about.scr"
pack_show "$dir/show.toml" "$scr"
exe=(--exe about.scr)

start_program pid "$scr" /c
wait_window "$name" "${exe[@]}" || fail "no configuration box"
is_shown "$name" "Website..." "${exe[@]}" || fail "no Website... button although the payload has a website"
press_button "$name" "About..." "${exe[@]}" || fail "no About... button"
wait_window About "${exe[@]}" || fail "the About window did not open"
screenshot "$SCENARIO_DIR/about.png"
texts=$(window_texts About "${exe[@]}")
for text in "$name" "Pictures of the harbour at dusk" Close; do
    grep -qxF "$text" <<<"$texts" || fail "no '$text' in the About window:"$'\n'"$texts"
done
grep -qF "www.example.com/harbour" <<<"$texts" || fail "no link to the website in:"$'\n'"$texts"
grep -qxF "Version 1.0" <<<"$texts" && fail "the design text stayed beside the author's text"
press_button About Close "${exe[@]}" || fail "no Close button in the About window"
poll "$E2E_WINDOW_DEADLINE" eval '! window_exists About "${exe[@]}"' || fail "the About window did not close"
is_running "$pid" || fail "closing the About window ended the program"

press_button "$name" Close "${exe[@]}" || fail "no Close button in the box"
code=$(wait_exit "$pid") || fail "the box did not end the program"
[[ $code == 0 ]] || fail "exit code $code"
