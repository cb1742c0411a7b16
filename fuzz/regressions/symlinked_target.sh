#!/usr/bin/env bash
# Reproducer (not a crash): a target unit or resource file that is a symbolic
# link to another file. After "Yes" to the overwrite question, the form text
# of the scratch file is written through the link into the other file, and an
# existing resource link has its target overwritten without a question; the
# other files are damaged although only panelx.pas was to be replaced.
# Expected: the names panelx.pas and panelx.res are replaced (the links go),
# other.txt and other.res keep their contents.
# Usage: symlinked_target.sh BUILD_FOLDER (holding navro)
set -euo pipefail
navro=$(cd "$1" && pwd)/navro
examples=$(cd "$(dirname "$0")/../../examples" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
cp "$examples/unit1.pas" "$examples/unit1.dfm" .
echo precious >other.txt && ln -s other.txt panelx.pas
echo precious >other.res && ln -s other.res panelx.res
echo y | "$navro" unit1 panelx >/dev/null 2>&1 || true
status=0
for f in other.txt other.res; do
  if ! printf 'precious\n' | cmp -s - "$f"; then
    echo "$f was overwritten through the link"
    status=1
  fi
done
exit $status
