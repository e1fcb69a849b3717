# A show that carries the Flash control, on a machine without it, where the
# system folder will not take the control's file (as for every user without
# administrator rights): the reason is shown, then "Unable to find
# Macromedia Shockwave Flash.", and the program ends; no show window is left
# on the screen.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/host_lib.sh"
source "$(dirname "$0")/../tools/show_lib.sh"
source "$(dirname "$0")/../tools/flash_lib.sh"
need_pack
need_flash_stub

trap 'e2e_cleanup; forget_flash_control' EXIT
forget_flash_control
# A folder where the control's file would go: the system folder refuses the
# file as it does without administrator rights (the tests run as root, whom
# no permission stops).
mkdir -p "$FLASH_INSTALLED"

scr="$SCENARIO_DIR/flash.scr"
flash_show "$scr"

start_program pid "$scr" /s
box_says() { window_texts "Screen Saver" --exe flash.scr 2>/dev/null | grep -qF "$1"; }
poll "$E2E_WINDOW_DEADLINE" box_says 'FLASH.OCX' ||
    fail "no message about the control's file: $(window_texts "Screen Saver" --exe flash.scr 2>&1)"
! window_exists "Kestrel Flash" --exe flash.scr || fail "the show's window is up behind the message"
press_button "Screen Saver" OK --exe flash.scr || fail "no OK button"

poll "$E2E_WINDOW_DEADLINE" box_says 'Unable to find Macromedia Shockwave Flash.' ||
    fail "no message that the control is missing: $(window_texts "Screen Saver" --exe flash.scr 2>&1)"
press_button "Screen Saver" OK --exe flash.scr || fail "no OK button"

code=$(wait_exit "$pid") || fail "the program did not end: $(x_windows_named "Kestrel Flash") show window(s) up"
[[ $code == 0 ]] || fail "exit code $code"
wine reg query "$FLASH_CLASS" >/dev/null 2>&1 && fail "a Flash class was registered"
[[ -d $FLASH_INSTALLED ]] || fail "the folder standing in the control's way was replaced"
