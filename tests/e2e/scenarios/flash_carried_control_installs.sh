# A show that carries the Flash control, on a machine without it: the first
# start of the show fails on the missing class, the control is written to the
# system folder and registered with regsvr32, and the show starts again. The
# movie (our stand-in control paints magenta) plays in a panel of the movie's
# frame size, centred on the background; when it stops by itself the next
# picture follows. The movie's member file stays after the show.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/host_lib.sh"
source "$(dirname "$0")/../tools/show_lib.sh"
need_pack
stub=${KESTREL_FLASH_STUB:-$(dirname "$KESTREL_SCR")/../../tests/win32/kestrel_flash_stub.dll}
[[ -f $stub ]] || skip "the stand-in Flash control is not built"

class='HKCR\CLSID\{D27CDB6E-AE6D-11CF-96B8-444553540000}'
installed="$WINEPREFIX/drive_c/windows/system32/FLASH.OCX"
# Whatever happens, the next scenario finds no Flash control and no movie.
forget_control() {
    wine reg delete "$class" /f >/dev/null 2>&1 || true
    rm -f "$installed"
    ss_files | grep -i '\.swf$' | while read -r movie; do rm -f "$movie"; done
}
trap 'e2e_cleanup; forget_control' EXIT
forget_control
wine reg query "$class" >/dev/null 2>&1 && fail "the Flash class is registered before the show"

# swf_movie FILE WIDTH HEIGHT MILLISECONDS : a movie header whose frame is
# WIDTH x HEIGHT pixels, followed by the stand-in's playing time.
swf_movie() {
    local file=$1 width=$2 height=$3 ms=$4
    # The frame rectangle: 5 bits of field size (14), then Xmin, Xmax, Ymin,
    # Ymax in twips, 14 bits each, most significant bit first; 61 bits in 8 bytes.
    local bits=$(((14 << 59) | ((width * 20) << 31) | ((height * 20) << 3)))
    {
        printf 'FWS\x06'
        le32 64
        local shift
        for shift in 56 48 40 32 24 16 8 0; do
            printf "\\x$(printf '%02x' $(((bits >> shift) & 255)))"
        done
        printf '\x00\x0c\x01\x00' # frame rate, frame count
        printf 'ms=%s' "$ms"
    } >"$file"
}

dir="$SCENARIO_DIR/show"
mkdir -p "$dir"
cp "$stub" "$dir/flash.ocx"
swf_movie "$dir/movie.swf" 320 240 2000
solid_picture "$dir/red.png" "#FF0000" 64 48
cat >"$dir/show.toml" <<'TOML'
[show]
name = "Kestrel Flash"
flash_control = "flash.ocx"
[settings]
seconds = 30
display_order = "sequential"
sizing = 2
effects = ["Crossfade"]
effect_speed = 10
[background]
color1 = "#00C000"
[[items]]
file = "movie.swf"
[[items]]
file = "red.png"
TOML
scr="$SCENARIO_DIR/flash.scr"
pack_show "$dir/show.toml" "$scr"

start_program pid "$scr" /s
wait_window "Kestrel Flash" --exe flash.scr || fail "no show window"
# The movie at its own size in the middle, the background around it.
wait_colour 512 384 255 0 255 || fail "no movie in the middle: $(pixel "$SHOT" 512 384)"
colour_near "$SHOT" 360 270 255 0 255 || fail "the movie is smaller than its frame: $(pixel "$SHOT" 360 270)"
colour_near "$SHOT" 340 250 255 0 255 && fail "the movie is larger than its frame: $(pixel "$SHOT" 340 250)"
cmp -s "$stub" "$installed" || fail "the carried control was not written to the system folder"
reg_query "$class\\InprocServer32" | grep -qi 'flash\.ocx' || fail "the control was not registered"

# The movie stops by itself; the next picture follows at once, long before
# the 30-second period.
wait_colour 512 384 255 0 0 20 || fail "the next item did not follow the movie's end: $(pixel "$SHOT" 512 384)"

send_keys Escape
code=$(wait_exit "$pid") || fail "Escape did not end the show"
[[ $code == 0 ]] || fail "exit code $code"
# A movie's member file stays after the show.
ss_files | grep -qi 'SSIMG\.swf$' || fail "the movie's file was deleted"
