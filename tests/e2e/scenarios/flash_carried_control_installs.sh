# A show that carries the Flash control, on a machine without it: the first
# start of the show fails on the missing class, the control is written to the
# system folder and registered with regsvr32, and the show starts again. The
# movie (our stand-in control paints magenta) plays in a panel of the movie's
# frame size, centred on the background; when it stops by itself the next
# picture follows. The movie's member file stays after the show.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/host_lib.sh"
source "$(dirname "$0")/../tools/show_lib.sh"
source "$(dirname "$0")/../tools/flash_lib.sh"
need_pack
need_flash_stub

# Whatever happens, the next scenario finds no Flash control and no movie.
trap 'e2e_cleanup; forget_flash_control' EXIT
forget_flash_control
wine reg query "$FLASH_CLASS" >/dev/null 2>&1 && fail "the Flash class is registered before the show"

scr="$SCENARIO_DIR/flash.scr"
flash_show "$scr"

start_program pid "$scr" /s
wait_window "Kestrel Flash" --exe flash.scr || fail "no show window"
# The movie at its own size in the middle, the background around it.
wait_colour 512 384 255 0 255 || fail "no movie in the middle: $(pixel "$SHOT" 512 384)"
colour_near "$SHOT" 360 270 255 0 255 || fail "the movie is smaller than its frame: $(pixel "$SHOT" 360 270)"
colour_near "$SHOT" 340 250 255 0 255 && fail "the movie is larger than its frame: $(pixel "$SHOT" 340 250)"
cmp -s "$FLASH_STUB" "$FLASH_INSTALLED" || fail "the carried control was not written to the system folder"
reg_query "$FLASH_CLASS\\InprocServer32" | grep -qi 'flash\.ocx' || fail "the control was not registered"

# The movie stops by itself; the next picture follows at once, long before
# the 30-second period.
wait_colour 512 384 255 0 0 20 || fail "the next item did not follow the movie's end: $(pixel "$SHOT" 512 384)"

send_keys Escape
code=$(wait_exit "$pid") || fail "Escape did not end the show"
[[ $code == 0 ]] || fail "exit code $code"
# A movie's member file stays after the show.
ss_files | grep -qi 'SSIMG\.swf$' || fail "the movie's file was deleted"
