# Sourced by run_wine_tests.sh inside run_suite (it uses that script's
# helpers and $label): the target's names are replaced, never written
# through. Wine 8 makes no symbolic links of its own (mklink and
# CreateSymbolicLink succeed without making one), so the symbolic links here
# are the host's, which wine shows as the files they lead to; the hard links
# are wine's own, made by mklink /H or by the host alike.

local entry

# kept_bytes FILE: FILE still holds the line "precious".
kept_bytes() { [[ "$(cat "$1")" == precious ]]; }
# new_regular_files DIR: panelx.pas and panelx.res in DIR are regular files
# of their own (no link, a single name) holding the component unit and a
# resource.
new_regular_files() {
  local f
  for f in panelx.pas panelx.res; do
    [[ -f $1/$f && ! -L $1/$f && $(stat -c %h "$1/$f") -eq 1 ]] || return 1
  done
  grep -q "TPanel1 = class(TPanel)" "$1/panelx.pas" && grep -qa TPANEL1 "$1/panelx.res"
}

# Two names of one file (hard links), answered Yes: the names get new files
# and the other name keeps its bytes.
new_dir
with_example "$dir"
echo precious >"$dir/other.txt"
echo precious >"$dir/other.res"
ln "$dir/other.txt" "$dir/panelx.pas"
ln "$dir/other.res" "$dir/panelx.res"
run_navro "$dir" "y Return" " unit1 panelx Samples"
expect "$label hard links answered Yes: question and summary" 0 \
  "$kCaption|0x124|0|$kQuestion|6" "$kSummary"
check "$label hard links answered Yes: the other names keep their bytes" \
  eval 'kept_bytes "$dir/other.txt" && kept_bytes "$dir/other.res"'
check "$label hard links answered Yes: the names hold new files" new_regular_files "$dir"

# A host's symbolic link, which wine shows as the file it leads to: neither
# written through nor removed (either would reach the other file), so the
# name cannot be created. On Windows a link is a reparse point and replaced.
new_dir
with_example "$dir"
echo precious >"$dir/other.txt"
ln -s other.txt "$dir/panelx.pas"
run_navro "$dir" "y Return" " unit1 panelx Samples"
expect "$label a host's link answered Yes" 1 "$kCaption|0x124|0|$kQuestion|6" \
  "Application Error|0x1010|0|Exception EFCreateError in\\nmodule navro.exe at *.\\nCannot create file panelx.pas.\\n|1"
check "$label a host's link answered Yes: the link and its target stay" \
  eval '[[ $(readlink "$dir/panelx.pas") == other.txt ]] && kept_bytes "$dir/other.txt"'
check "$label a host's link answered Yes: nothing else is left" \
  only_files "$dir" "other.txt panelx.pas unit1.dfm unit1.pas "

new_dir
with_example "$dir"
echo precious >"$dir/other.txt"
ln -s other.txt "$dir/panelx.pas"
run_navro "$dir" "Return Return" " unit1 panelx Samples"
expect "$label a link answered No" 2 \
  "$kCaption|0x124|0|$kQuestion|7" "$kCaption|0x30|0|Operation aborted.|1"
check "$label a link answered No: the link and its target stay" \
  eval '[[ $(readlink "$dir/panelx.pas") == other.txt ]] && kept_bytes "$dir/other.txt"'
check "$label a link answered No: no resource file" \
  only_files "$dir" "other.txt panelx.pas unit1.dfm unit1.pas "

# A folder under either name is no file to replace.
for entry in panelx.pas panelx.res; do
  new_dir
  with_example "$dir"
  mkdir "$dir/$entry"
  run_navro "$dir" "Return" " unit1 panelx"
  expect "$label a folder named $entry" 1 \
    "Application Error|0x1010|0|Exception EFCreateError in\\nmodule navro.exe at *.\\nCannot create file $entry.\\n|1"
  check "$label a folder named $entry stays, nothing else is left" \
    eval '[[ -d $dir/$entry ]] && only_files "$dir" "$entry unit1.dfm unit1.pas "'
done
