#!/usr/bin/env bash
# Runs one command inside a private Wine environment (see wine_env.sh), e.g.
#   tests/e2e/with_wine.sh ctest --test-dir build/win-win64 --output-on-failure
set -uo pipefail
if [[ $# -eq 0 || $1 == --help || $1 == -h ]]; then
    echo "usage: $0 COMMAND [ARGS...]"
    echo "Runs COMMAND with a fresh WINEPREFIX, a running wineserver and an Xvfb display."
    [[ $# -eq 0 ]] && exit 2 || exit 0
fi
source "$(dirname "${BASH_SOURCE[0]}")/wine_env.sh" || exit 1
"$@"
