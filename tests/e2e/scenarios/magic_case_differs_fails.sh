# A magic that differs only in letter case is not a payload.
source "$(dirname "$0")/../lib.sh"
scr="$SCENARIO_DIR/wrongcase.scr"
cp "$KESTREL_SCR" "$scr"
head -c 36 /dev/zero >>"$scr"
write_trailer "$scr" $((36 + 230)) "KestrelPak"
expect_failure_box "$scr"
