#!/usr/bin/env bash
# End-to-end tests of kestrel.scr under Wine and Xvfb.
#
#   tests/e2e/run.sh WIN64_BUILD_DIR NATIVE_BUILD_DIR [SCENARIO...]
#
# Runs every tests/e2e/scenarios/*.sh (or the named ones) in one Wine
# environment, prints PASS, FAIL or SKIP and the name per scenario, then
# "N passed, N failed", and exits non-zero when any scenario failed.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [[ ${1:-} == --help || ${1:-} == -h || $# -lt 2 ]]; then
    sed -n '2,8s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"
    [[ $# -lt 2 && ${1:-} != --help && ${1:-} != -h ]] && exit 2
    exit 0
fi
win64=$(cd "$1" && pwd) || exit 2
# The native build only provides kestrel-pack; scenarios that need it skip without it.
native=$(realpath -m "$2")
shift 2

export KESTREL_SOURCE=$(cd "$here/../.." && pwd)
export KESTREL_SCR="$win64/src/win32/kestrel.scr"
export KESTREL_WINTEXT="$win64/tests/e2e/wintext.exe"
export KESTREL_PACK="$native/src/pack/kestrel-pack"
for required in "$KESTREL_SCR" "$KESTREL_WINTEXT"; do
    [[ -f $required ]] || { echo "missing $required: build the win64 preset first" >&2; exit 2; }
done

scenarios=()
if [[ $# -gt 0 ]]; then
    for name in "$@"; do scenarios+=("$here/scenarios/${name%.sh}.sh"); done
else
    scenarios=("$here"/scenarios/*.sh)
fi

source "$here/wine_env.sh" || { echo "could not set up Wine" >&2; exit 2; }
# Start one Wine process now, so the first scenario does not pay for it.
wine "$KESTREL_WINTEXT" --help >/dev/null 2>&1

# A scenario's own cleanup ends the shells it started, but a Windows program
# that hangs lives on inside the wineserver and would disturb the scenarios
# after it: end whatever of this run's Wine prefix still runs from the
# scenario's folder or the build (another run may use the same build).
end_leftovers() {
    local pattern pid
    for pattern in "$1/" "$win64/[^ ]*[.](exe|scr)( |\$)"; do
        for pid in $(pgrep -f -- "$pattern"); do
            tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
                kill -KILL "$pid" 2>/dev/null
        done
    done
    return 0
}

passed=0 failed=0
for scenario in "${scenarios[@]}"; do
    name=$(basename "$scenario" .sh)
    export SCENARIO_DIR="$KESTREL_WINE_TMP/scenarios/$name"
    mkdir -p "$SCENARIO_DIR"
    start=$SECONDS
    bash "$scenario" >"$SCENARIO_DIR/log" 2>&1
    code=$?
    took=$((SECONDS - start))
    end_leftovers "$SCENARIO_DIR"
    case $code in
        0) echo "PASS $name (${took}s)"; ((passed++)) ;;
        77) echo "SKIP $name: $(cat "$SCENARIO_DIR/skip-reason" 2>/dev/null)" ;;
        *)
            echo "FAIL $name (${took}s)"
            sed 's/^/    /' "$SCENARIO_DIR/log"
            ((failed++))
            ;;
    esac
done
echo "$passed passed, $failed failed"
((failed == 0))
