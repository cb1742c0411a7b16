# navro-form.exe under wine: sourced by run_wine_tests.sh inside run_suite
# with the suite's label and build folder, after the navro.exe checks, so the
# helpers pass, fail, check and new_dir, and root, work and dir, are that
# script's. navro-form shows no boxes; each check is a plain run, its exit
# code, its output and the files it leaves.
#
# Usage (from run_suite): source tests/windows/navro_form.sh LABEL BUILD_DIR
form_label=$1
form_exe=$2/navro-form.exe

# form_run DIR ARGS...: runs navro-form.exe in DIR with ARGS, standard output
# to DIR/stdout.bin, standard error to DIR/stderr.txt; sets code.
form_run() {
  local run_dir=$1
  shift
  (cd "$run_dir" && timeout 120 wine "$form_exe" "$@" >stdout.bin 2>stderr.txt <"${form_stdin:-/dev/null}")
  code=$?
}

if [[ ! -f $form_exe ]]; then
  fail "$form_label: navro-form.exe was not built"
else
  note "$form_label: navro-form.exe under wine"
  new_dir
  cp "$root/examples/unit1.dfm" "$root/examples/unit1.txt" "$dir/"
  printf 'object Form1: TForm1\r\n  Left 200\r\nend\r\n' >"$dir/bad.txt"
  head -c 60 "$root/examples/unit1.dfm" >"$dir/bad.dfm"  # ends inside the form stream
  echo keep >"$dir/old.dfm"

  form_run "$dir" --version
  check "$form_label navro-form --version" [ "$code" -eq 0 -a "$(tr -d '\r' <"$dir/stdout.bin")" = "navro-form V2.02" ]

  form_run "$dir" text unit1.dfm
  check "$form_label navro-form text to standard output, bytes unchanged" \
    eval '[ $code -eq 0 ] && cmp -s "$dir/stdout.bin" "$root/examples/unit1.txt"'
  form_stdin=$dir/unit1.dfm form_run "$dir" text -
  check "$form_label navro-form text from standard input" \
    eval '[ $code -eq 0 ] && cmp -s "$dir/stdout.bin" "$root/examples/unit1.txt"'
  form_run "$dir" binary unit1.txt -o back.dfm
  check "$form_label navro-form binary -o FILE" \
    eval '[ $code -eq 0 ] && cmp -s "$dir/back.dfm" "$root/examples/unit1.dfm"'
  cp "$dir/unit1.dfm" "$dir/my form.dfm"
  form_run "$dir" text "my form.dfm"
  check "$form_label navro-form a name with a blank is one argument" \
    eval '[ $code -eq 0 ] && cmp -s "$dir/stdout.bin" "$root/examples/unit1.txt"'
  form_run "$dir" binary unit1.dfm
  check "$form_label navro-form binary passes a binary file through" \
    eval '[ $code -eq 0 ] && cmp -s "$dir/stdout.bin" "$root/examples/unit1.dfm"'

  mkdir "$dir/out"
  form_run "$dir" text unit1.dfm bad.dfm -o out
  check "$form_label navro-form several files: a failure, the others converted" \
    eval '[ $code -eq 1 ] && cmp -s "$dir/out/unit1.txt" "$root/examples/unit1.txt" &&
          [ "$(ls "$dir/out" | tr "\n" " ")" = "unit1.txt " ]'
  form_run "$dir" binary bad.txt -o old.dfm
  check "$form_label navro-form damaged text: exit 1, the line named, the old output kept" \
    eval '[ $code -eq 1 ] && grep -q "bad.txt: '"''=''"' expected on line 2" "$dir/stderr.txt" &&
          [ "$(cat "$dir/old.dfm")" = keep ]'
  form_run "$dir" check unit1.dfm none.dfm
  check "$form_label navro-form check: a report and a missing file" \
    eval '[ $code -eq 1 ] &&
          [ "$(tr -d "\r" <"$dir/stdout.bin")" = "unit1.dfm: binary form file, object Form1: TForm1, 4 objects" ] &&
          grep -q "none.dfm: Cannot open file none.dfm" "$dir/stderr.txt"'
  check "$form_label navro-form leaves no temporary file" \
    eval '[ -z "$(ls -A "$dir" | grep -v -x -e unit1.dfm -e unit1.txt -e bad.txt -e bad.dfm -e "my form.dfm" -e old.dfm -e back.dfm -e out -e stdout.bin -e stderr.txt)" ]'
fi
