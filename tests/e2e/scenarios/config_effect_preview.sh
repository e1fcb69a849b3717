# On the Effects page, selecting an effect in the list plays it in the
# preview: the preview's picture changes from one sample to the other, and
# selecting another effect changes it back.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/host_lib.sh"
source "$(dirname "$0")/../tools/show_lib.sh"
need_pack

name="Cfg Preview"
dir="$SCENARIO_DIR/show"
mkdir -p "$dir"
solid_picture "$dir/red.png" "#FF0000"
printf '[show]\nname = "%s"\n[[items]]\nfile = "red.png"\n' "$name" >"$dir/show.toml"
scr="$SCENARIO_DIR/preview.scr"
pack_show "$dir/show.toml" "$scr"
exe=(--exe preview.scr)

start_program pid "$scr" /c
wait_window "$name" "${exe[@]}" || fail "no configuration box"
select_tab "$name" 2 "Select All" "${exe[@]}" || fail "the Effects page did not open"
rect=$(control_rect "$name" KestrelEffectPreview "${exe[@]}") || fail "no preview control"
read -r left top right bottom <<<"$rect"
((right - left > 50 && bottom - top > 50)) || fail "the preview control is only $rect"
# Inside the control's edge.
crop="$((right - left - 4))x$((bottom - top - 4))+$((left + 2))+$((top + 2))"

# preview_shot FILE : the preview's pixels now.
preview_shot() { import -window root -crop "$crop" +repage "$1" 2>/dev/null; }
# changed_share A B : the share of pixels, in per mille, that differ between A and B.
changed_share() {
    local changed
    # compare exits with 1 when the pictures differ; its count goes to stderr.
    changed=$(compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1 >/dev/null | awk '{ print int($1) }')
    [[ -n $changed ]] || return 1
    echo $((changed * 1000 / ((right - left - 4) * (bottom - top - 4))))
}
# differs A B : more than a tenth of the pixels differ.
differs() { local share; share=$(changed_share "$1" "$2") && ((share > 100)); }
# same A B : fewer than one pixel in a hundred differs.
same() { local share; share=$(changed_share "$1" "$2") && ((share < 10)); }
# settles_away_from FILE OUT : the preview differs from FILE and has stopped
# changing (two shots in a row are the same); OUT is the last shot.
settles_away_from() {
    local first="${2%.png}-a.png"
    preview_shot "$first" && differs "$1" "$first" || return 1
    preview_shot "$2" && same "$first" "$2"
}
# comes_back_to FILE OUT : the preview shows FILE again.
comes_back_to() { preview_shot "$2" && same "$1" "$2"; }

preview_shot "$SCENARIO_DIR/preview-0.png" || fail "no screenshot"
screenshot "$SCENARIO_DIR/page-effects.png"
wintext lvset "$name" 22 select "${exe[@]}" || fail "could not select an effect"
poll "$E2E_WINDOW_DEADLINE" settles_away_from "$SCENARIO_DIR/preview-0.png" "$SCENARIO_DIR/preview-1.png" ||
    fail "the preview did not change after an effect was selected"
# The samples alternate: the next preview brings back the first picture.
wintext lvset "$name" 40 select "${exe[@]}" || fail "could not select another effect"
poll "$E2E_WINDOW_DEADLINE" comes_back_to "$SCENARIO_DIR/preview-0.png" "$SCENARIO_DIR/preview-2.png" ||
    fail "the preview did not go back to the first picture after another effect was selected"

press_button "$name" Close "${exe[@]}" || fail "no Close button"
code=$(wait_exit "$pid") || fail "the box did not end the program"
[[ $code == 0 ]] || fail "exit code $code"
