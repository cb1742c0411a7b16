# The 32-bit resource file in a Windows program: sourced by run_suite of
# run_wine_tests.sh (it uses that script's helpers and its variables label,
# build, work). navro.exe writes panelx.res with --res32; the mingw resource
# compiler turns it into an object file that is linked into
# find_resource.exe, which finds the resource by the name the generated
# constructor loads and the type 10, and compares its bytes with the form
# stream of the 16-bit resource of the same run. navro-form.exe (form_run of
# navro_form.sh) reads the 32-bit file back.

case $label in
  win64) res_triplet=x86_64-w64-mingw32 ;;
  *) res_triplet=i686-w64-mingw32 ;;
esac

new_dir
with_example "$dir"
run_navro "$dir" "Return" " --res32 unit1 panelx Samples"
expect "$label --res32 writes the 32-bit resource" 0 \
  "$kCaption|0x40|0|*\\rResource file: panelx.res (32-bit)\\r*|1"
run_navro "$dir" "Return" " unit1 panel16 Samples"
expect "$label the 16-bit resource of the same form" 0 "$kCaption|0x40|0|*panel16.res\\r*|1"
# The 16-bit header is 0xFF, the type, "TPANEL1" and its 0, the flags and
# the size: 17 bytes before the form stream.
tail -c +18 "$dir/panel16.res" >"$dir/stream.bin"
# navro-form reads the 32-bit file as the binary form file of its form.
form_run "$dir" text panelx.res
check "$label navro-form text of the 32-bit resource is the component's form" \
  eval '[ $code -eq 0 ] && cmp -s "$dir/stdout.bin" "$root/tests/fixtures/worked-example/panelx.txt"'
form_run "$dir" binary panelx.res -o back16.res
check "$label navro-form binary of it is the 16-bit resource" \
  eval '[ $code -eq 0 ] && cmp -s "$dir/back16.res" "$dir/panel16.res"'

if "$res_triplet-windres" -J res -O coff -i "$dir/panelx.res" -o "$dir/panelx.o" \
     >"$dir/windres.log" 2>&1 &&
   "$res_triplet-g++" -O2 -Wall -Wextra -Werror -static -o "$dir/find_resource.exe" \
     "$root/tests/windows/find_resource.cc" "$dir/panelx.o" >>"$dir/windres.log" 2>&1; then
  pass "$label the mingw tools link the 32-bit resource"
  out=$(cd "$dir" && wine find_resource.exe TPanel1 stream.bin 2>&1 | tr -d '\r')
  check "$label FindResource finds TPanel1 of type 10 with the form stream" \
    [ "$out" = "found TPanel1: $(stat -c %s "$dir/stream.bin") bytes" ]
  [[ $out == found* ]] || echo "  $out"
else
  cat "$dir/windres.log"
  fail "$label the mingw tools link the 32-bit resource"
fi
