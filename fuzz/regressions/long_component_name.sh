#!/usr/bin/env bash
# Reproducer (not a crash): a first component whose name has 63 characters,
# the most a form file's names hold. Its class "T" + name has 64 characters;
# the unit loads ReadComponentRes('T' + 63 characters), but the form text
# reader cuts the class to 63 characters, so the resource is named with 63:
# the component would not find its resource.
# Expected: the name in ReadComponentRes equals the resource's name (without
# regard to letter case).
# Usage: long_component_name.sh BUILD_FOLDER (holding navro and navro-form)
set -euo pipefail
build=$(cd "$1" && pwd)
examples=$(cd "$(dirname "$0")/../../examples" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
name=$(printf 'P%.0s' $(seq 63))
printf 'object Form1: TForm1\r\n  object %s: TPanel\r\n    Height = 41\r\n  end\r\nend\r\n' "$name" >form.txt
"$build/navro-form" binary form.txt -o unit1.dfm
sed "s/Panel1/$name/" "$examples/unit1.pas" >unit1.pas
"$build/navro" unit1 panelx >/dev/null
in_unit=$(grep -o "ReadComponentRes('[^']*'" panelx.pas | sed "s/ReadComponentRes('//; s/'//")
in_res=$(tail -c +4 panelx.res | tr '\0' '\n' | head -n 1)
if [[ ${in_unit^^} != "$in_res" ]]; then
  echo "unit loads ${#in_unit} characters, the resource is named with ${#in_res}"
  exit 1
fi
