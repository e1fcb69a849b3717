# Sourceable: a private Wine environment for one test run.
#
#   source tests/e2e/wine_env.sh
#
# Creates a fresh WINEPREFIX (initialised once), a temporary HOME whose ALSA
# configuration is the null device (so MCI audio plays and reports its end),
# starts an Xvfb on a free display and a persistent wineserver, and exports
# WINEPREFIX, WINEDEBUG, HOME, DISPLAY and KESTREL_WINE_TMP. Everything is
# stopped and removed by an EXIT trap; call kestrel_wine_env_stop yourself if
# you replace that trap. The screen is 1024x768x24 unless KESTREL_XVFB_SCREEN
# names another (WIDTHxHEIGHTxDEPTH). With KESTREL_XEPHYR_SCREENS set (Xephyr's
# screen arguments, "-origin X,Y -screen WxHxD" per monitor) the programs run
# on a Xephyr with those screens joined by Xinerama inside that Xvfb: Wine
# takes the first screen as the primary monitor.

kestrel_wine_env_log() { echo "wine_env: $*" >&2; }

kestrel_wine_env_stop() {
    if [[ -n "${KESTREL_WINE_TMP:-}" ]]; then
        if [[ -n "${WINEPREFIX:-}" ]]; then
            wineserver -k >/dev/null 2>&1 || true
            # Wait for the server to go, so the prefix can be removed.
            wineserver -w >/dev/null 2>&1 || true
        fi
        if [[ -n "${KESTREL_XEPHYR_PID:-}" ]]; then
            kill "$KESTREL_XEPHYR_PID" 2>/dev/null || true
            wait "$KESTREL_XEPHYR_PID" 2>/dev/null || true
        fi
        if [[ -n "${KESTREL_XVFB_PID:-}" ]]; then
            kill "$KESTREL_XVFB_PID" 2>/dev/null || true
            wait "$KESTREL_XVFB_PID" 2>/dev/null || true
        fi
        rm -rf "$KESTREL_WINE_TMP"
        unset KESTREL_WINE_TMP KESTREL_XVFB_PID KESTREL_XEPHYR_PID
    fi
}

# Polls `command...` until it succeeds or `seconds` pass.
kestrel_wine_env_poll() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.2
    done
}

kestrel_wine_env_start() {
    local missing=()
    local tool
    for tool in wine wineserver Xvfb xdpyinfo; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
    if ((${#missing[@]})); then
        kestrel_wine_env_log "missing programs: ${missing[*]} (run scripts/setup)"
        return 1
    fi

    KESTREL_WINE_TMP=$(mktemp -d "${TMPDIR:-/tmp}/kestrel-wine.XXXXXX") || return 1
    export KESTREL_WINE_TMP
    trap kestrel_wine_env_stop EXIT
    trap 'exit 130' INT TERM

    export HOME="$KESTREL_WINE_TMP/home"
    mkdir -p "$HOME"
    echo 'pcm.!default { type null }' >"$HOME/.asoundrc"

    # Xvfb picks a free display itself and writes its number to the fd.
    local displayFile="$KESTREL_WINE_TMP/display"
    Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "${KESTREL_XVFB_SCREEN:-1024x768x24}" \
        3>"$displayFile" >"$KESTREL_WINE_TMP/xvfb.log" 2>&1 &
    KESTREL_XVFB_PID=$!
    export KESTREL_XVFB_PID
    if ! kestrel_wine_env_poll 30 grep -qs '[0-9]' "$displayFile"; then
        kestrel_wine_env_log "Xvfb did not start: $(tail -3 "$KESTREL_WINE_TMP/xvfb.log")"
        return 1
    fi
    export DISPLAY=":$(tr -dc '0-9' <"$displayFile")"
    if ! kestrel_wine_env_poll 30 xdpyinfo -display "$DISPLAY" >/dev/null 2>&1; then
        kestrel_wine_env_log "Xvfb on $DISPLAY does not answer"
        return 1
    fi
    if [[ -n "${KESTREL_XEPHYR_SCREENS:-}" ]]; then
        command -v Xephyr >/dev/null || { kestrel_wine_env_log "missing Xephyr (run scripts/setup)"; return 1; }
        local innerFile="$KESTREL_WINE_TMP/xephyr.display"
        # shellcheck disable=SC2086 # the screens are separate arguments
        Xephyr -displayfd 3 -noreset -nolisten tcp +xinerama -extension RANDR $KESTREL_XEPHYR_SCREENS \
            3>"$innerFile" >"$KESTREL_WINE_TMP/xephyr.log" 2>&1 &
        KESTREL_XEPHYR_PID=$!
        export KESTREL_XEPHYR_PID
        if ! kestrel_wine_env_poll 30 grep -qs '[0-9]' "$innerFile"; then
            kestrel_wine_env_log "Xephyr did not start: $(tail -3 "$KESTREL_WINE_TMP/xephyr.log")"
            return 1
        fi
        export DISPLAY=":$(tr -dc '0-9' <"$innerFile")"
        if ! kestrel_wine_env_poll 30 xdpyinfo -display "$DISPLAY" >/dev/null 2>&1; then
            kestrel_wine_env_log "Xephyr on $DISPLAY does not answer"
            return 1
        fi
    fi

    export WINEPREFIX="$KESTREL_WINE_TMP/prefix"
    export WINEDEBUG=-all
    export WINEARCH=win64
    # No Mono or Gecko installer prompts while the prefix is made.
    export WINEDLLOVERRIDES="mscoree,mshtml="
    mkdir -p "$WINEPREFIX"
    wineserver -p || return 1
    kestrel_wine_env_log "initialising $WINEPREFIX on $DISPLAY"
    if ! wine wineboot -i >"$KESTREL_WINE_TMP/wineboot.log" 2>&1; then
        kestrel_wine_env_log "wineboot failed: $(tail -3 "$KESTREL_WINE_TMP/wineboot.log")"
        return 1
    fi
    unset WINEDLLOVERRIDES
}

kestrel_wine_env_start || {
    kestrel_wine_env_stop
    return 1 2>/dev/null || exit 1
}
