# Helpers for the end-to-end scenarios; sourced by each scenario, which runs
# inside the environment of wine_env.sh and these variables from run.sh:
#   KESTREL_SCR      the runtime (kestrel.scr) of the win64 build
#   KESTREL_WINTEXT  tests/e2e/tools/wintext.exe of the win64 build
#   KESTREL_PACK     kestrel-pack of the native build (may not exist)
#   KESTREL_SOURCE   the repository root
#   SCENARIO_DIR     a fresh folder for this scenario's files
# Every wait polls for its condition until a generous deadline: the machine
# may be loaded, and nothing here relies on fixed sleeps.

# Deadlines in seconds; scale them with KESTREL_E2E_SLOWDOWN on slow machines.
E2E_WINDOW_DEADLINE=$((60 * ${KESTREL_E2E_SLOWDOWN:-1}))
E2E_EXIT_DEADLINE=$((60 * ${KESTREL_E2E_SLOWDOWN:-1}))

# Started programs: killed when the scenario ends, whatever happened.
E2E_STARTED_PIDS=()
e2e_cleanup() {
    local pid
    for pid in "${E2E_STARTED_PIDS[@]}"; do
        # The wine process is the child of the shell that records its code.
        pkill -P "$pid" 2>/dev/null || true
        kill "$pid" 2>/dev/null || true
    done
    # A measurement that made its own Wine environment before sourcing this
    # file gave up that environment's exit trap for this one: stop it here,
    # or its Xvfb, wineserver and files outlive the script.
    if declare -F kestrel_wine_env_stop >/dev/null; then kestrel_wine_env_stop; fi
}
trap e2e_cleanup EXIT

fail() {
    echo "  $*" >&2
    exit 1
}

# Ends the scenario as skipped; run.sh prints the reason.
skip() {
    echo "$*" >"$SCENARIO_DIR/skip-reason"
    exit 77
}

# poll SECONDS COMMAND... : runs COMMAND until it succeeds; false at the deadline.
poll() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.2
    done
}

# start_program OUTVAR PROGRAM [ARGS...] : starts a Windows program under Wine
# in the background and stores in OUTVAR the PID of the shell that runs it and
# writes its exit code to $SCENARIO_DIR/exit.PID (wait_exit reads it: the
# scenarios call wait_exit in a command substitution, whose subshell cannot
# collect the code of a process that ends while it polls).
start_program() {
    local -n pidOut=$1
    shift
    bash -c 'wine "$@" >"$0/program.out" 2>"$0/program.err"; echo $? >"$0/exit.$$"' "$SCENARIO_DIR" "$@" &
    pidOut=$!
    E2E_STARTED_PIDS+=("$pidOut")
}

# wait_exit PID [SECONDS] : waits for a started program to end and prints its
# exit code; fails when it is still running at the deadline.
wait_exit() {
    local pid=$1 seconds=${2:-$E2E_EXIT_DEADLINE}
    if ! poll "$seconds" eval "! kill -0 $pid 2>/dev/null"; then
        echo "process $pid still running after ${seconds}s" >&2
        return 1
    fi
    local codeFile="$SCENARIO_DIR/exit.$pid"
    [[ -s $codeFile ]] || { echo "process $pid left no exit code" >&2; return 1; }
    cat "$codeFile"
}

# is_running PID : true while the started program runs.
is_running() { kill -0 "$1" 2>/dev/null; }

wintext() { wine "$KESTREL_WINTEXT" "$@"; }

# window_exists TITLE [--exe NAME] : true when a visible top-level window has exactly TITLE.
window_exists() { wintext show "$@" >/dev/null 2>&1; }

# wait_window TITLE [--exe NAME] : waits until the window exists.
wait_window() {
    poll "$E2E_WINDOW_DEADLINE" window_exists "$@" || {
        echo "no window titled '$1' after ${E2E_WINDOW_DEADLINE}s" >&2
        return 1
    }
}

# window_texts TITLE [--exe NAME] : prints the title, then the texts of the
# window's children, one per line (multi-line texts span several lines).
window_texts() { wintext show "$@" | tr -d '\r'; }

# press_button TITLE BUTTON [--exe NAME] / close_window TITLE [--exe NAME]
press_button() { wintext click "$@" >/dev/null; }
close_window() { wintext close "$@" >/dev/null; }

# window_rect TITLE [--exe NAME] : prints "left top right bottom".
window_rect() { wintext rect "$@" | tr -d '\r'; }

# count_colour FILE LEFT TOP RIGHT BOTTOM COLOUR [FUZZ%] : how many pixels of
# the rectangle are within FUZZ of COLOUR.
count_colour() {
    local file=$1 left=$2 top=$3 right=$4 bottom=$5 colour=$6 fuzz=${7:-20}
    convert "$file" -crop "$((right - left))x$((bottom - top))+$left+$top" +repage \
        -fuzz "$fuzz%" -fill black +opaque "$colour" -fill white -opaque "$colour" \
        -format '%[fx:round(mean*w*h)]' info:
}

# X11 windows by name (title), for windows wintext cannot see.
x_window_id() { xdotool search --name "^$1\$" 2>/dev/null | head -1; }

# screenshot FILE : the whole screen.
screenshot() { import -window root "$1"; }

# pixel FILE X Y : the pixel as ImageMagick prints it, e.g. srgb(255,0,0).
pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }

# Input through the X server.
send_keys() { xdotool key --clearmodifiers "$@"; }
move_mouse() { xdotool mousemove "$1" "$2"; }

# reg_query KEY [VALUE] : `wine reg query` with the CR of its CRLF lines removed.
reg_query() {
    if [[ $# -ge 2 ]]; then
        wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r'
    else
        wine reg query "$1" 2>/dev/null | tr -d '\r'
    fi
}

# reg_value KEY VALUE : prints just the data of one value (DWORDs as 0x...).
reg_value() {
    reg_query "$1" "$2" | awk -v name="$2" '$1 == name { $1 = ""; $2 = ""; sub(/^  /, ""); print; found = 1 } END { exit !found }'
}

# A payload by hand, for files the packer would never write.
# le32 VALUE : the 4 little-endian bytes of VALUE, on stdout.
le32() {
    printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) \
        $((($1 >> 16) & 255)) $((($1 >> 24) & 255)))"
}

# write_trailer FILE PAYLOADSIZE MAGIC [ITEMCOUNT] : appends a 220-byte header
# with PayloadSize and ItemCount set (everything else 0), then the 10-byte MAGIC.
write_trailer() {
    local file=$1 size=$2 magic=$3 items=${4:-0}
    {
        le32 "$size"
        le32 0
        le32 "$items"
        head -c 208 /dev/zero
        printf '%s' "$magic"
    } >>"$file"
}

# make_empty_show FILE : the runtime with the smallest valid payload appended:
# 18 empty strings, a header whose sizes and counts are all 0 (only ExitESC,
# byte 123, is set, so that Escape ends the show), and the magic.
make_empty_show() {
    cp "$KESTREL_SCR" "$1"
    {
        head -c 36 /dev/zero
        le32 $((36 + 230))
        head -c 119 /dev/zero
        printf '\x01'
        head -c 96 /dev/zero
        printf 'Kestrelpak'
    } >>"$1"
}

# The failure message of an unreadable payload, line by line.
failure_message_lines() {
    printf '%s\n' \
        "The screen saver can not run because of one of the following reasons:" \
        "" \
        "* The file is corrupted" \
        "* Your computer is out of resources" \
        "* Windows error"
}

# check_failure_box_texts TITLE TEXTS : TEXTS (from window_texts) are exactly
# the title, the failure message and an OK button; the children may come in
# any order.
check_failure_box_texts() {
    local title=$1 texts=$2 message rest
    message=$(failure_message_lines)
    [[ $(head -1 <<<"$texts") == "$title" ]] || return 1
    rest=$(tail -n +2 <<<"$texts")
    [[ $rest == "$message"$'\n'"OK" || $rest == "OK"$'\n'"$message" ]]
}

# expect_failure_box SCR : runs SCR, which must show the failure message under
# "Screen Saver", end only when the box is dismissed, and exit non-zero.
expect_failure_box() {
    local scr=$1 pid code texts
    local name
    name=$(basename "$scr")
    start_program pid "$scr"
    wait_window "Screen Saver" --exe "$name" || fail "the failure message box did not appear"
    texts=$(window_texts "Screen Saver" --exe "$name")
    check_failure_box_texts "Screen Saver" "$texts" ||
        fail "unexpected message box texts:"$'\n'"$texts"
    is_running "$pid" || fail "the program ended before its message box was dismissed"
    # The error icon is the only red in the box.
    local rect shot="$SCENARIO_DIR/box.png"
    rect=$(window_rect "Screen Saver" --exe "$name") || fail "no rectangle for the box"
    screenshot "$shot"
    # shellcheck disable=SC2086
    (($(count_colour "$shot" $rect red) > 50)) || fail "no error icon in the box at $rect"
    press_button "Screen Saver" OK --exe "$name" || fail "no OK button"
    code=$(wait_exit "$pid") || fail "the program did not end after the box was dismissed"
    [[ $code != 0 ]] || fail "exit code 0 after a payload failure"
}

# window_tree TITLE [--exe NAME] : every descendant window of TITLE, one a
# line, tab-separated: class, id, check (0/1/2, "-" for no check box), visible,
# enabled, left, top, right, bottom (on the screen), text.
window_tree() { wintext tree "$@" | tr -d '\r'; }

# check_state TITLE TEXT [--exe NAME] : the check state of the button whose text is TEXT.
check_state() {
    local title=$1 text=$2
    shift 2
    window_tree "$title" "$@" | awk -F'\t' -v t="$text" '$1 == "Button" && $10 == t { print $3; found = 1; exit } END { exit !found }'
}

# control_rect TITLE CLASS [--exe NAME] : "left top right bottom" of the first
# descendant of CLASS.
control_rect() {
    local title=$1 class=$2
    shift 2
    window_tree "$title" "$@" | awk -F'\t' -v c="$class" '$1 == c { print $6, $7, $8, $9; found = 1; exit } END { exit !found }'
}

# control_items TITLE CLASS [--exe NAME] : the items of a list view, tab
# control or list box (see wintext --help), tab-separated.
control_items() { wintext items "$@" | tr -d '\r'; }

# click_at X Y : a left click through the X server.
click_at() { xdotool mousemove "$1" "$2" click 1; }

# is_shown TITLE TEXT [--exe NAME] : a descendant with exactly TEXT is visible.
is_shown() {
    local title=$1 text=$2
    shift 2
    window_tree "$title" "$@" | awk -F'\t' -v t="$text" '$10 == t && $4 == 1 { found = 1 } END { exit !found }'
}

# select_tab TITLE INDEX WITNESS [--exe NAME] : clicks tab INDEX of the
# window's tab control and waits until the control titled WITNESS is visible.
select_tab() {
    local title=$1 index=$2 witness=$3 rect
    shift 3
    rect=$(wintext tabrect "$title" "$index" "$@" | tr -d '\r') || return 1
    read -r left top right bottom <<<"$rect"
    click_at $(((left + right) / 2)) $(((top + bottom) / 2))
    poll "$E2E_WINDOW_DEADLINE" is_shown "$title" "$witness" "$@"
}
