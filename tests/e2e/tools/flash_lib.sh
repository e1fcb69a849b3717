# Helpers of the Flash scenarios; source after lib.sh, host_lib.sh and
# show_lib.sh. The stand-in control (tests/win32/flash_stub) paints magenta
# and plays for the milliseconds its movie file names.

FLASH_STUB=${KESTREL_FLASH_STUB:-$(dirname "$KESTREL_SCR")/../../tests/win32/kestrel_flash_stub.dll}
FLASH_CLASS='HKCR\CLSID\{D27CDB6E-AE6D-11CF-96B8-444553540000}'
FLASH_INSTALLED="$WINEPREFIX/drive_c/windows/system32/FLASH.OCX"

# need_flash_stub : skips the scenario when the stand-in control is missing.
need_flash_stub() { [[ -f $FLASH_STUB ]] || skip "the stand-in Flash control is not built"; }

# forget_flash_control : no Flash control registered or installed, no movie
# left in the temporary folders.
forget_flash_control() {
    wine reg delete "$FLASH_CLASS" /f >/dev/null 2>&1 || true
    rm -rf "$FLASH_INSTALLED"
    ss_files | grep -i '\.swf$' | while read -r movie; do rm -f "$movie"; done
}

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

# flash_show OUT : packs into OUT the show "Kestrel Flash", which carries the
# stand-in control: a 320 x 240 movie that plays for 2 seconds, then a red
# picture, on a green background.
flash_show() {
    local dir="$SCENARIO_DIR/show"
    mkdir -p "$dir"
    cp "$FLASH_STUB" "$dir/flash.ocx"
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
    pack_show "$dir/show.toml" "$1"
}
