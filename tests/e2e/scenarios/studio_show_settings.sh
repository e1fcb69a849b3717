# Kestrel Studio's Show settings window: OK without edits leaves a project
# that sets every kind of key unchanged; Cancel drops what was changed; OK
# after changing the order, the display time and the show's name is one
# change, and the saved manifest differs from the one saved before in those
# three lines only.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/show_lib.sh"
source "$(dirname "$0")/../tools/studio_lib.sh"

dir="$SCENARIO_DIR/show"
mkdir -p "$dir/media"
solid_picture "$dir/media/red.png" "#FF0000"
solid_picture "$dir/media/blue.png" "#0000FF"
solid_picture "$dir/media/logo.png" "#00FF00" 16 16
solid_picture "$dir/media/back.png" "#102040"
solid_picture "$dir/media/exit.png" "#FFFFFF"
solid_picture "$dir/media/oval.png" "#808080"
convert -size 32x32 xc:white "BMP3:$dir/media/preview.bmp"
convert -size 468x60 xc:navy "BMP3:$dir/media/banner.bmp"
tone "$dir/media/bell.wav" 0.2 880
tone "$dir/media/tune.wav" 0.5 440
printf 'Screen Saver\nClose=Fermer\n' >"$dir/texts.txt"
cat >"$dir/show.toml" <<'TOML'
# written by hand
[show]
name = "Harbour Lights"
about_text = "Harbour Lights\nPhotographs by the harbour at night."
website = "https://example.org/harbour"
f1_link = "https://example.org/harbour/help"
exit_link = "https://example.org/exit"
banner_link = "https://example.org/harbour"
exit_banner_link = "https://example.org/harbour/more"
text_table = "texts.txt"

[settings]
seconds = 120
display_order = "shuffle"
sizing = "shrink_random"
effect_speed = 8
effects = ["Crossfade", "Fade To Black", 89, 120]
loop = false
mute = true
shuffle_melody = true
desktop_start = true
first_item_once = true
mute_video = true
allow_own_playlist = true
play_one_random = true
exit_mouse_move = false
exit_mouse_button = false
exit_keyboard = true
exit_esc = true
disable_two_monitors = true
wallpaper_key = true
presentation_allowed = true

[config_box]
hide_behavior_tab = true
hide_sound_tab = true

[background]
color1 = "#000000"
color2 = -2147483633
style = "ellipses"
picture = "media/back.png"
picture_mode = "center"
desktop = true
random_colors = true
random_style = true
per_item = true

[logo]
picture = "media/logo.png"
position = "bottom_right"
margin_x = -10
margin_y = 12
transparent = "#FF00FF"

[pictures]
preview = "media/preview.bmp"
banner = "media/banner.bmp"
exit_banner = "media/exit.png"

[[masks]]
name = "oval"
file = "media/oval.png"

[[enter_sounds]]
name = "bell"
file = "media/bell.wav"

[[melodies]]
file = "media/tune.wav"

[[items]]
file = "media/red.png"
mask = "oval"
enter_sound = "bell"

[[items]]
file = "media/blue.png"
TOML
cp "$dir/show.toml" "$SCENARIO_DIR/by_hand.toml"

start_studio pid "$dir/show.toml"
title="show.toml - Kestrel Studio"
settings="Show settings"

# The manifest as the studio writes it, before any setting is touched.
read -r left top right bottom < <(control_rect "$title" SysListView32 "${exe[@]}") || fail "no items list"
click_at $(((left + right) / 2)) $(((top + bottom) / 2))
send_keys ctrl+s
poll "$E2E_WINDOW_DEADLINE" eval '! cmp -s "$dir/show.toml" "$SCENARIO_DIR/by_hand.toml"' || fail "Ctrl+S did not save"
cp "$dir/show.toml" "$SCENARIO_DIR/before.toml"

# open_settings : opens the window by the button in the Show group.
open_settings() {
    press_button "$title" "Show settin&gs..." "${exe[@]}" || fail "no Show settings button"
    wait_window "$settings" "${exe[@]}" || fail "no Show settings window"
}
# closed_unchanged WHAT : the window is gone and the project has no change.
closed_unchanged() {
    poll "$E2E_WINDOW_DEADLINE" eval '! window_exists "$settings" "${exe[@]}"' || fail "$1: the window stays open"
    window_exists "$title" "${exe[@]}" || fail "$1 changed the project: $(wintext show "show.toml * - Kestrel Studio" "${exe[@]}")"
}

open_settings
closed_check=$(window_texts "$settings" "${exe[@]}")
grep -qx "Image Duration" <<<"$closed_check" || fail "the General page does not read as the configuration box: $closed_check"
press_button "$settings" "OK" "${exe[@]}" || fail "no OK button"
closed_unchanged "OK without edits"

open_settings
press_button "$settings" "&Random" "${exe[@]}" || fail "no Random order"
press_button "$settings" "Cancel" "${exe[@]}" || fail "no Cancel button"
closed_unchanged "Cancel"

open_settings
press_button "$settings" "&Random" "${exe[@]}" || fail "no Random order"
# The first edit is the display time.
wintext settext "$settings" Edit 45 "${exe[@]}" || fail "no display time edit"
select_tab "$settings" 5 "Show &name:" "${exe[@]}" || fail "no Texts page"
read -r nl nt nr nb < <(window_tree "$settings" "${exe[@]}" | awk -F'\t' '$1 == "Edit" && $4 == 1 { print $6, $7, $8, $9; exit }')
[[ -n ${nb:-} ]] || fail "no name box: $(window_tree "$settings" "${exe[@]}")"
click_at $(((nl + nr) / 2)) $(((nt + nb) / 2))
send_keys End shift+Home
xdotool type --delay 20 "Harbour Nights"
press_button "$settings" "OK" "${exe[@]}" || fail "no OK button"
poll "$E2E_WINDOW_DEADLINE" eval '! window_exists "$settings" "${exe[@]}"' || fail "OK did not close the window: $(window_texts "Show settings" "${exe[@]}")"
title="show.toml * - Kestrel Studio"
wait_window "$title" "${exe[@]}" || fail "OK did not change the project"

close_window "$title" "${exe[@]}"
wait_window "Kestrel Studio" "${exe[@]}" || fail "no unsaved-changes question"
press_button "Kestrel Studio" "&Yes" "${exe[@]}" || fail "no Yes button"
code=$(wait_exit "$pid") || fail "the studio did not end"
[[ $code == 0 ]] || fail "exit code $code"

changed=$(diff "$SCENARIO_DIR/before.toml" "$dir/show.toml" | grep '^[<>]' | sort | tr '\n' '|')
expected='< display_order = "shuffle"|< name = "Harbour Lights"|< seconds = 120|> display_order = "random"|> name = "Harbour Nights"|> seconds = 45|'
[[ $changed == "$expected" ]] || fail "the saved manifest changed in: $changed"
