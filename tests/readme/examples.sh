#!/usr/bin/env bash
# Runs the README's kestrel-pack examples as they are written: every line of
# the block under "Making a screen saver" is run by bash in a scratch folder,
# with a tiny ~/Pictures/Birds and kestrel-pack (with a kestrel.scr beside it)
# first on the PATH. A build must leave a show that a copy named .exe runs
# as a presentation, as "Running a screen saver" says. The lines that start
# the show itself need Windows; the end-to-end tests run those under Wine.
#
# examples.sh NATIVE_BUILD [KESTREL_SCR]; ends with "N passed, N failed".
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native=$(cd "$1" && pwd)
runtime=${2:-}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
pass() { passed=$((passed + 1)); echo "ok: $1"; }
fail() { failed=$((failed + 1)); echo "FAILED: $1"; [ -n "${2:-}" ] && sed 's/^/    /' <<<"$2"; }

# kestrel-pack looks for the runtime beside itself.
mkdir -p "$work/bin" "$work/home/Pictures/Birds" "$work/run"
cp "$native/src/pack/kestrel-pack" "$work/bin/"
if [ -n "$runtime" ] && [ -f "$runtime" ]; then
  cp "$runtime" "$work/bin/kestrel.scr"
else
  printf 'MZ stands for the runtime' >"$work/bin/kestrel.scr"
fi
cp -r "$root/samples" "$work/run/samples"
birds="$work/home/Pictures/Birds"
convert -size 64x48 xc:'#3060a0' "$birds/sky.jpg"
convert -size 48x64 xc:'#208040' "$birds/leaf.png"
printf 'a note, left out' >"$birds/notes.txt"

# The lines of the first ```sh block after a heading, comments dropped.
block() {
  awk -v heading="$1" '
    $0 == heading { found = 1; next }
    found && /^```sh/ { inside = 1; next }
    inside && /^```/ { exit }
    inside { print }
  ' "$root/README.md" | sed -E 's/[[:space:]]+#.*$//' | grep -v '^[[:space:]]*$'
}

presentation_allowed() {
  local json
  json=$(PATH="$work/bin:$PATH" kestrel-pack inspect "$1" --json) && grep -q '"PresentationAllowed": *true' <<<"$json"
}

lines=$(block "## Making a screen saver")
[ -n "$lines" ] || fail "README has no example block under \"## Making a screen saver\""
while IFS= read -r line; do
  [ -n "$line" ] || continue
  output=$(cd "$work/run" && HOME="$work/home" PATH="$work/bin:$PATH" bash -c "$line" 2>&1)
  if [ $? -ne 0 ]; then
    fail "$line" "$output"
    continue
  fi
  pass "$line"
  if [[ $line == *" build "* ]]; then
    if [ -f "$work/run/Birds.scr" ] && presentation_allowed "$work/run/Birds.scr"; then
      pass "$line: a copy named .exe runs as a presentation"
    else
      fail "$line: a copy named .exe would not run as a presentation"
    fi
  fi
done <<<"$lines"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
