# Helpers of the show scenarios; source after lib.sh and host_lib.sh.
# They pack small shows from generated pictures with kestrel-pack and watch
# the screen for them.

# need_pack : skips the scenario when the native kestrel-pack is missing.
need_pack() { [[ -x $KESTREL_PACK ]] || skip "kestrel-pack is not built"; }

# solid_picture FILE COLOUR [WIDTH HEIGHT] : a picture of one colour.
solid_picture() { convert -size "${3:-64}x${4:-48}" "xc:$2" "$1"; }

# tone FILE SECONDS FREQUENCY : a short mono WAV.
tone() { ffmpeg -loglevel error -y -f lavfi -i "sine=frequency=$3:duration=$2" -ac 1 -ar 8000 "$1"; }

# pack_show MANIFEST OUT : packs MANIFEST with the win64 runtime into OUT.
pack_show() {
    "$KESTREL_PACK" build "$1" -o "$2" --runtime "$KESTREL_SCR" >"$SCENARIO_DIR/pack.log" 2>&1 ||
        fail "kestrel-pack failed: $(cat "$SCENARIO_DIR/pack.log")"
}

# red_blue_show NAME SECONDS OUT [SETTING...] : packs into OUT a show named
# NAME of two solid 64 x 48 pictures, red then blue, shown unscaled for
# SECONDS each with a fast crossfade; each SETTING is one more line of its
# [settings] table (e.g. "presentation_allowed = true").
red_blue_show() {
    local name=$1 seconds=$2 out=$3 dir="$SCENARIO_DIR/show"
    shift 3
    mkdir -p "$dir"
    solid_picture "$dir/red.png" "#FF0000" 64 48
    solid_picture "$dir/blue.png" "#0000FF" 64 48
    {
        printf '[show]\nname = "%s"\n[settings]\nseconds = %s\nsizing = 2\n' "$name" "$seconds"
        printf 'effects = ["Crossfade"]\neffect_speed = 10\n'
        for setting in "$@"; do printf '%s\n' "$setting"; done
        printf '[[items]]\nfile = "red.png"\n[[items]]\nfile = "blue.png"\n'
    } >"$dir/show.toml"
    pack_show "$dir/show.toml" "$out"
}

# settings_key NAME : the registry key of a show's stored settings.
settings_key() { echo "HKCU\\Software\\Glowmere\\$1"; }

# store_setting NAME VALUE DWORD : stores one setting before the show runs.
store_setting() {
    wine reg add "$(settings_key "$1")" /v "$2" /t REG_DWORD /d "$3" /f >/dev/null 2>&1 ||
        fail "could not store $2 for $1"
}

# SHOT is the latest screenshot of shows_colour.
SHOT="$SCENARIO_DIR/shot.png"

# colour_near FILE X Y R G B : the pixel is within 12 of (R, G, B) per channel.
colour_near() {
    local file=$1 x=$2 y=$3 r=$4 g=$5 b=$6 value
    value=$(convert "$file" -format "%[fx:int(255*p{$x,$y}.r)] %[fx:int(255*p{$x,$y}.g)] %[fx:int(255*p{$x,$y}.b)]" info:) ||
        return 1
    read -r pr pg pb <<<"$value"
    local dr=$((pr - r)) dg=$((pg - g)) db=$((pb - b))
    ((${dr#-} <= 12 && ${dg#-} <= 12 && ${db#-} <= 12))
}

# shows_colour X Y R G B : a new screenshot has that colour at (X, Y).
shows_colour() {
    screenshot "$SHOT" 2>/dev/null && colour_near "$SHOT" "$@"
}

# wait_colour X Y R G B [SECONDS] : polls the screen until (X, Y) shows the colour.
wait_colour() {
    local seconds=${6:-$E2E_WINDOW_DEADLINE}
    poll "$seconds" shows_colour "$1" "$2" "$3" "$4" "$5"
}

# x_windows_named TITLE : how many mapped X windows have exactly TITLE.
x_windows_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l; }

# brightness FILE LEFT TOP RIGHT BOTTOM : the rectangle's mean grey level,
# 0 (black) to 100 (white).
brightness() {
    convert "$1" -crop "$(($4 - $2))x$(($5 - $3))+$2+$3" +repage -colorspace gray -format '%[fx:round(100*mean)]' info:
}
