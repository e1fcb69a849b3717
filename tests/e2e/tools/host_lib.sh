# Helpers of the run-mode scenarios; source after lib.sh.

# make_named_show FILE NAME [PRESENTATION] : the runtime with the smallest
# payload whose SaverName is NAME and whose only exit is Escape; PRESENTATION 1
# permits running as an .EXE.
make_named_show() {
    local file=$1 name=$2 presentation=${3:-0}
    local strings=$((2 + ${#name} + 34))
    cp "$KESTREL_SCR" "$file"
    {
        le32 $((${#name} & 255)) | head -c 2
        printf '%s' "$name"
        head -c 34 /dev/zero # the other 17 strings, empty
        le32 $((strings + 230))
        # Everything 0 but ExitESC (byte 123), so that Escape ends the show.
        head -c 119 /dev/zero
        printf '\x01'
        head -c 92 /dev/zero
        printf "\\x$(printf '%02x' "$presentation")"
        head -c 3 /dev/zero
        printf 'Kestrelpak'
    } >>"$file"
}

# The Windows program preview_host.exe of the win64 build.
KESTREL_PREVIEW_HOST="${KESTREL_PREVIEW_HOST:-$(dirname "$KESTREL_WINTEXT")/preview_host.exe}"

# ss_files : the member files (SS*) anywhere in the prefix's user folders.
ss_files() { find "$WINEPREFIX/drive_c/users" -iname 'SS*' -type f 2>/dev/null; }

# expect_full_screen TITLE EXE : the window covers the whole screen.
expect_full_screen() {
    local rect
    rect=$(window_rect "$1" --exe "$2") || fail "no window '$1'"
    [[ $rect == "0 0 1024 768" ]] || fail "window '$1' at $rect, not full screen"
}

# watch_window_maps LOG : from now on, every top-level window that appears on
# the X screen is written to LOG (one MapNotify record each), however briefly
# it shows. Returns once the watcher is listening; it ends with the scenario.
watch_window_maps() {
    local log=$1
    stdbuf -oL xev -root -event substructure -event property >"$log" 2>&1 &
    E2E_STARTED_PIDS+=("$!")
    # A root property set after the watcher started shows it is listening.
    listening() {
        xprop -root -format KESTREL_E2E_MARK 8s -set KESTREL_E2E_MARK "$RANDOM"
        grep -q PropertyNotify "$log"
    }
    poll "$E2E_WINDOW_DEADLINE" listening
}

# window_maps LOG : how many windows appeared since watch_window_maps LOG.
window_maps() { grep -c MapNotify "$1"; }
