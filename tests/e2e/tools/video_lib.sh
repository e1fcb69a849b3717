# Helpers for the scenarios of videos played through Media Foundation.
# Frames come through a lossy codec, so colours are compared more loosely
# than the pictures' are.

# colour_within FILE X Y R G B TOLERANCE : each channel within TOLERANCE.
colour_within() {
    local file=$1 x=$2 y=$3 r=$4 g=$5 b=$6 tolerance=$7 value
    value=$(convert "$file" -format "%[fx:int(255*p{$x,$y}.r)] %[fx:int(255*p{$x,$y}.g)] %[fx:int(255*p{$x,$y}.b)]" info:) ||
        return 1
    read -r pr pg pb <<<"$value"
    local dr=$((pr - r)) dg=$((pg - g)) db=$((pb - b))
    ((${dr#-} <= tolerance && ${dg#-} <= tolerance && ${db#-} <= tolerance))
}

# ffmpeg's smptebars at 640x360 stretched over the 1024x768 screen: the
# seven 75 % bars fill the top two thirds, each 1024/7 pixels wide. Three of
# them, sampled in their middles, tell the pattern from anything else.
shows_bars() {
    screenshot "$SHOT" 2>/dev/null || return 1
    colour_within "$SHOT" 219 200 191 191 0 40 &&  # yellow, the second bar
        colour_within "$SHOT" 512 200 0 191 0 40 &&  # green, the fourth
        colour_within "$SHOT" 951 200 0 0 191 40     # blue, the last
}
wait_bars() { poll "${1:-$E2E_WINDOW_DEADLINE}" shows_bars; }
bar_pixels() { echo "$(pixel "$SHOT" 219 200) $(pixel "$SHOT" 512 200) $(pixel "$SHOT" 951 200)"; }
