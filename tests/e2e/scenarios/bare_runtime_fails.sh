# The runtime with nothing appended: its last bytes are the program's own, so
# the magic test fails and the one failure message appears.
source "$(dirname "$0")/../lib.sh"
cp "$KESTREL_SCR" "$SCENARIO_DIR/bare.scr"
expect_failure_box "$SCENARIO_DIR/bare.scr"
