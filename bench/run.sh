#!/usr/bin/env bash
# Runs every benchmark and prints one table: generates big forms and units in
# BUILD_DIR/bench-data, checks that the conversions give back what was
# generated, times navro's whole run, its two form conversions, navro-form,
# the peer's (Free Pascal's) conversions and `cat` of the same files (medians
# of repeated runs), measures peak memory, runs the stage benchmarks, and ends
# with the ratios and whether each bar is met. Exit code 1 when a bar is
# missed or a check fails.
#
# Usage: bench/run.sh BUILD_DIR        (or: cmake --build BUILD_DIR --target bench)
# Environment: BENCH_FORM_SIZES (megabytes, default "1 4 16 64"),
#   BENCH_UNIT_SIZES (lines, default "10000 100000 1000000"), BENCH_REPS
#   (runs per median, default 5; 3 for the largest inputs), BENCH_STAGES=0
#   skips the stage benchmarks, BENCH_PEER=0 skips the peer, BENCH_LATER_SIZES
#   (megabytes of forms of the 32-bit versions, default "16 64"; "" skips them),
#   BENCH_STRING_SIZES (megabytes of string-heavy forms, default "16 64"; ""
#   skips them).
set -euo pipefail
export LC_ALL=C

build=$(cd "${1:?usage: run.sh BUILD_DIR}" && pwd)
navro=$build/navro
navro_form=$build/navro-form
gen_form=$build/bench/gen_form
gen_unit=$build/bench/gen_unit
convert=$build/bench/form_convert
stages=$build/bench/stage_bench
peer=$build/bench/peer/peer
for tool in "$navro" "$navro_form" "$gen_form" "$gen_unit" "$convert" "$stages"; do
  [[ -x $tool ]] || { echo "run.sh: $tool is missing; build the bench target first" >&2; exit 2; }
done
if [[ ${BENCH_PEER:-1} == 0 || ! -x $peer ]]; then peer=; fi

form_sizes=${BENCH_FORM_SIZES:-1 4 16 64}
later_sizes=${BENCH_LATER_SIZES-16 64}
string_sizes=${BENCH_STRING_SIZES-16 64}
unit_sizes=${BENCH_UNIT_SIZES:-10000 100000 1000000}
reps=${BENCH_REPS:-5}
big_reps=$(( reps < 3 ? reps : 3 ))
data=$build/bench-data
log=$data/log.txt
rm -rf "$data"
mkdir -p "$data"
: >"$log"

if [[ ! -x /usr/bin/time ]]; then
  echo "Installing Debian's time package for the peak-memory figures"
  sudo=; [[ $(id -u) == 0 ]] || sudo=sudo
  $sudo apt-get install -y time >>"$log" 2>&1 ||
    { $sudo apt-get update >>"$log" 2>&1 && $sudo apt-get install -y time >>"$log" 2>&1; }
fi

failures=0
fail() {
  echo "CHECK FAILED: $*"
  failures=$((failures + 1))
}

# --- timing -----------------------------------------------------------------

# The wall time of one command in microseconds, in $elapsed_us.
elapsed_us=0
time_once() {
  local start=$EPOCHREALTIME status=0
  "$@" || status=$?
  local stop=$EPOCHREALTIME
  elapsed_us=$(( ${stop/./} - ${start/./} ))
  return $status
}

# median_ms REPS SETUP COMMAND...: runs SETUP (untimed) and COMMAND, REPS
# times, and prints the median in milliseconds. The checks before have read
# every input once, so the files are in the page cache from the first run.
median_ms() {
  local count=$1 setup=$2
  shift 2
  local times=() i
  for ((i = 0; i < count; i++)); do
    eval "$setup"
    time_once "$@" >>"$log" 2>&1 || { echo "FAILED"; return; }
    times+=("$elapsed_us")
  done
  local sorted
  sorted=$(printf '%s\n' "${times[@]}" | sort -n)
  local middle
  middle=$(sed -n "$(( (count + 1) / 2 ))p" <<<"$sorted")
  awk -v us="$middle" 'BEGIN { printf "%.1f", us / 1000 }'
}

# Peak resident memory of one command in megabytes.
peak_mb() {
  local report=$data/time-v.txt
  /usr/bin/time -v -o "$report" "$@" >>"$log" 2>&1 || { echo "FAILED"; return; }
  awk -F: '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$report"
}

ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN {
    if (a == "FAILED" || b == "FAILED") print "FAILED"
    else if (a + 0 <= 0 || b + 0 <= 0) print "n/a"
    else printf "%.2f", a / b }'
}
mb() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.1f", b / 1048576 }'; }

# The commands timed. Each runs in the current folder.
run_navro() { "$navro" unit1 panelx Samples </dev/null; }
clean_run='rm -f panelx.pas panelx.res'
cat_to() { cat "$1" >cat.out; }

# --- inputs -----------------------------------------------------------------

echo "Machine: $(nproc) cores, load average at start $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Generating inputs in $data"
# A folder of a form of SIZE megabytes, of the kind the generator's extra
# words name (none: Delphi 1), with a small unit: make_form_dir PREFIX SIZE [KIND]
make_form_dir() {
  local dir=$data/$1-${2}M
  mkdir -p "$dir"
  "$gen_form" "${2}M" "$dir/unit1.dfm" "$dir/form.txt" "${@:3}" | tee -a "$log"
  "$gen_unit" 1000 "$dir/unit1.pas" >>"$log"
}
for size in $form_sizes; do make_form_dir form "$size"; done
for size in $later_sizes; do make_form_dir later "$size" later; done
for size in $string_sizes; do make_form_dir strings "$size" strings; done
for lines in $unit_sizes; do
  dir=$data/unit-$lines
  mkdir -p "$dir"
  "$gen_unit" "$lines" "$dir/unit1.pas" | tee -a "$log"
  "$gen_form" 16K "$dir/unit1.dfm" "$dir/form.txt" >>"$log"
done

# --- checks -----------------------------------------------------------------

echo "Checking the conversions against the generated files"
for size in $form_sizes; do
  cd "$data/form-${size}M"
  "$convert" r2t file unit1.dfm check.txt && cmp -s check.txt form.txt ||
    fail "${size} MB: navro's form text differs from the generated text"
  "$convert" t2r file form.txt check.res && cmp -s check.res unit1.dfm ||
    fail "${size} MB: navro's form file from the text differs from the generated one"
  "$navro_form" text unit1.dfm -o check.txt && cmp -s check.txt form.txt ||
    fail "${size} MB: navro-form's form text differs from the generated text"
  "$navro_form" binary form.txt -o check.res && cmp -s check.res unit1.dfm ||
    fail "${size} MB: navro-form's form file from the text differs from the generated one"
  if [[ -n $peer ]]; then
    "$peer" t2r mem form.txt check.res && cmp -s check.res unit1.dfm ||
      fail "${size} MB: the peer's form file from the text differs from the generated one"
  fi
  eval "$clean_run"
  run_navro >>"$log" 2>&1 && [[ -s panelx.res && -s panelx.pas && ! -e panelx.txt ]] ||
    fail "${size} MB: the whole run did not write panelx.pas and panelx.res"
  if [[ -n $peer && -s panelx.res ]]; then
    "$peer" r2t mem panelx.res check.txt >>"$log" 2>&1 ||
      fail "${size} MB: the peer cannot read the resource navro wrote"
  fi
  rm -f check.txt check.res
done
for size in $later_sizes; do
  cd "$data/later-${size}M"
  "$convert" r2t file unit1.dfm check.txt && cmp -s check.txt form.txt ||
    fail "later ${size} MB: navro's form text differs from the generated text"
  "$convert" t2r file form.txt check.res && cmp -s check.res unit1.dfm ||
    fail "later ${size} MB: navro's form file from the text differs from the generated one"
  eval "$clean_run"
  run_navro >>"$log" 2>&1 && [[ -s panelx.res && -s panelx.pas ]] ||
    fail "later ${size} MB: the whole run did not write panelx.pas and panelx.res"
  rm -f check.txt check.res
done
for size in $string_sizes; do
  cd "$data/strings-${size}M"
  "$convert" r2t file unit1.dfm check.txt && cmp -s check.txt form.txt ||
    fail "strings ${size} MB: navro's form text differs from the generated text"
  eval "$clean_run"
  run_navro >>"$log" 2>&1 && [[ -s panelx.res && -s panelx.pas ]] ||
    fail "strings ${size} MB: the whole run did not write panelx.pas and panelx.res"
  rm -f check.txt
done
for lines in $unit_sizes; do
  cd "$data/unit-$lines"
  eval "$clean_run"
  run_navro >>"$log" 2>&1 && [[ -s panelx.res && -s panelx.pas ]] ||
    fail "$lines lines: the whole run did not write panelx.pas and panelx.res"
  grep -q '^constructor TPanel1.Create(AOwner: TComponent);' panelx.pas ||
    fail "$lines lines: the generated unit has no constructor"
done

# --- measurements -----------------------------------------------------------

declare -A t
echo "Timing (medians of $reps runs, $big_reps for the two largest sizes of each kind)"
largest_forms=$(tr ' ' '\n' <<<"$form_sizes" | sort -n | tail -2 | tr '\n' ' ')
largest_units=$(tr ' ' '\n' <<<"$unit_sizes" | sort -n | tail -1)
for size in $form_sizes; do
  cd "$data/form-${size}M"
  n=$reps
  [[ " $largest_forms " == *" $size "* ]] && n=$big_reps
  echo "  form ${size} MB"
  for dir in r2t t2r; do
    input=unit1.dfm; output=out.txt
    [[ $dir == t2r ]] && { input=form.txt; output=out.res; }
    for mode in file mem; do
      t[$size,navro,$dir,$mode]=$(median_ms "$n" "rm -f $output" "$convert" $dir $mode $input $output)
      if [[ -n $peer ]]; then
        t[$size,peer,$dir,$mode]=$(median_ms "$n" "rm -f $output" "$peer" $dir $mode $input $output)
      else
        t[$size,peer,$dir,$mode]=n/a
      fi
    done
    rm -f "$output"
  done
  t[$size,form,r2t]=$(median_ms "$n" "rm -f out.txt" "$navro_form" text unit1.dfm -o out.txt)
  t[$size,form,t2r]=$(median_ms "$n" "rm -f out.res" "$navro_form" binary form.txt -o out.res)
  t[$size,form_peak,r2t]=$(peak_mb "$navro_form" text unit1.dfm -o out.txt)
  t[$size,form_peak,t2r]=$(peak_mb "$navro_form" binary form.txt -o out.res)
  rm -f out.txt out.res
  t[$size,run]=$(median_ms "$n" "$clean_run" run_navro)
  t[$size,cat_dfm]=$(median_ms "$n" "rm -f cat.out" cat_to unit1.dfm)
  t[$size,cat_txt]=$(median_ms "$n" "rm -f cat.out" cat_to form.txt)
  eval "$clean_run"
  t[$size,peak]=$(peak_mb "$navro" unit1 panelx Samples </dev/null)
  # What the run reads and writes: the form file, the scratch text (the
  # generated text, before the edit shortens it), the resource, the units.
  largest=0
  for file in unit1.dfm form.txt panelx.res unit1.pas panelx.pas; do
    bytes=$(stat -c %s "$file")
    (( bytes > largest )) && largest=$bytes
  done
  t[$size,largest]=$(awk -v b="$largest" 'BEGIN { printf "%.1f", b / 1048576 }')
  rm -f cat.out
done
for size in $later_sizes; do
  cd "$data/later-${size}M"
  n=$big_reps
  echo "  later form ${size} MB"
  t[later$size,r2t]=$(median_ms "$n" "rm -f out.txt" "$convert" r2t file unit1.dfm out.txt)
  t[later$size,t2r]=$(median_ms "$n" "rm -f out.res" "$convert" t2r file form.txt out.res)
  t[later$size,run]=$(median_ms "$n" "$clean_run" run_navro)
  eval "$clean_run"
  t[later$size,peak]=$(peak_mb "$navro" unit1 panelx Samples </dev/null)
  rm -f out.txt out.res
done
for size in $string_sizes; do
  cd "$data/strings-${size}M"
  n=$big_reps
  echo "  string-heavy form ${size} MB"
  t[strings$size,run]=$(median_ms "$n" "$clean_run" run_navro)
  t[strings$size,cat_dfm]=$(median_ms "$n" "rm -f cat.out" cat_to unit1.dfm)
  t[strings$size,cat_txt]=$(median_ms "$n" "rm -f cat.out" cat_to form.txt)
  eval "$clean_run"
  t[strings$size,peak]=$(peak_mb "$navro" unit1 panelx Samples </dev/null)
  largest=0
  for file in unit1.dfm form.txt panelx.res unit1.pas panelx.pas; do
    bytes=$(stat -c %s "$file")
    (( bytes > largest )) && largest=$bytes
  done
  t[strings$size,largest]=$(awk -v b="$largest" 'BEGIN { printf "%.1f", b / 1048576 }')
  rm -f cat.out
done
for lines in $unit_sizes; do
  cd "$data/unit-$lines"
  n=$reps
  [[ $lines == "$largest_units" ]] && n=$big_reps
  echo "  unit $lines lines"
  t[$lines,run]=$(median_ms "$n" "$clean_run" run_navro)
  t[$lines,cat_pas]=$(median_ms "$n" "rm -f cat.out" cat_to unit1.pas)
  eval "$clean_run"
  t[$lines,peak]=$(peak_mb "$navro" unit1 panelx Samples </dev/null)
  largest=0
  for file in unit1.dfm form.txt panelx.res unit1.pas panelx.pas; do
    bytes=$(stat -c %s "$file")
    (( bytes > largest )) && largest=$bytes
  done
  t[$lines,largest]=$(awk -v b="$largest" 'BEGIN { printf "%.1f", b / 1048576 }')
  rm -f cat.out
done

if [[ ${BENCH_STAGES:-1} != 0 ]]; then
  echo
  echo "== Stages alone (Google Benchmark; BigO/RMS rows: fit to a linear cost) =="
  "$stages" --benchmark_min_time=0.3 --benchmark_out="$data/stages.json" \
    --benchmark_out_format=json || fail "the stage benchmarks did not run through"
fi

# --- the table --------------------------------------------------------------

bars=()
bar() {  # bar DESCRIPTION VALUE OP LIMIT
  local verdict
  verdict=$(awk -v v="$2" -v l="$4" -v op="$3" 'BEGIN {
    if (v == "FAILED") { print "FAIL"; exit }
    if (v == "n/a" || v == "") { print "n/a"; exit }
    ok = (op == ">=") ? (v + 0 >= l + 0) : (v + 0 <= l + 0)
    print ok ? "PASS" : "FAIL" }')
  if [[ $verdict == FAIL ]]; then failures=$((failures + 1)); fi
  bars+=("$(printf '%-4s  %-58s %10s %s %s' "$verdict" "$1" "$2" "$3" "$4")")
}

echo
echo "== Form conversions, ms (median): navro (form_convert) and the peer, file and memory streams =="
printf '%-6s %-4s %10s %10s %10s %10s %14s %14s %15s\n' size dir navro-file navro-mem \
  peer-file peer-mem navro/peer-mem peer-mem/navro peer-file/navro
for size in $form_sizes; do
  for dir in r2t t2r; do
    nf=${t[$size,navro,$dir,file]} nm=${t[$size,navro,$dir,mem]}
    pf=${t[$size,peer,$dir,file]} pm=${t[$size,peer,$dir,mem]}
    printf '%-6s %-4s %10s %10s %10s %10s %14s %14s %15s\n' "${size}MB" $dir "$nf" "$nm" "$pf" \
      "$pm" "$(ratio "$nf" "$pm")" "$(ratio "$pm" "$nf")" "$(ratio "$pf" "$nf")"
  done
done

echo
echo "== navro-form on the form file (r2t: text, t2r: binary), ms (median), beside navro's conversion on file streams =="
printf '%-6s %-4s %10s %10s %16s %9s %9s\n' size dir navro-form navro-file navro-form/navro \
  peak-MB bar-MB
for size in $form_sizes; do
  cd "$data/form-${size}M"
  # What navro-form reads and writes: the form file and its text.
  t[$size,form_bar]=$(awk -v a="$(stat -c %s unit1.dfm)" -v b="$(stat -c %s form.txt)" \
    'BEGIN { l = a > b ? a : b; printf "%.1f", 3 * l / 1048576 + 16 }')
  for dir in r2t t2r; do
    printf '%-6s %-4s %10s %10s %16s %9s %9s\n' "${size}MB" $dir "${t[$size,form,$dir]}" \
      "${t[$size,navro,$dir,file]}" "$(ratio "${t[$size,form,$dir]}" "${t[$size,navro,$dir,file]}")" \
      "${t[$size,form_peak,$dir]}" "${t[$size,form_bar]}"
  done
done

echo
echo "== Whole runs on forms (unit of 1000 lines), ms (median) =="
printf '%-6s %8s %8s %10s %9s %9s %10s %9s %9s\n' size dfm-MB text-MB navro-run cat-dfm \
  cat-text run/floor peak-MB bar-MB
for size in $form_sizes; do
  cd "$data/form-${size}M"
  floor=$(awk -v a="${t[$size,cat_dfm]}" -v b="${t[$size,cat_txt]}" 'BEGIN { printf "%.1f", a + b }')
  t[$size,floor]=$floor
  t[$size,text_mb]=$(mb form.txt)
  t[$size,peak_bar]=$(awk -v l="${t[$size,largest]}" 'BEGIN { printf "%.1f", 3 * l + 16 }')
  printf '%-6s %8s %8s %10s %9s %9s %10s %9s %9s\n' "${size}MB" "$(mb unit1.dfm)" "$(mb form.txt)" \
    "${t[$size,run]}" "${t[$size,cat_dfm]}" "${t[$size,cat_txt]}" \
    "$(ratio "${t[$size,run]}" "$floor")" "${t[$size,peak]}" "${t[$size,peak_bar]}"
done

# Milliseconds per megabyte of FILE.
per_mb() { awk -v ms="$1" -v b="$(stat -c %s "$2")" 'BEGIN {
  if (ms == "FAILED" || ms == "") print "FAILED"; else printf "%.2f", ms * 1048576 / b }'; }
if [[ -n $later_sizes ]]; then
  echo
  echo "== Forms of the 32-bit versions (collections, wide strings, flags) beside Delphi 1 forms, ms per MB of input (median) =="
  printf '%-6s %-4s %10s %10s %12s %12s %10s
' size dir later-ms later-ms/MB d1-ms/MB later/d1 ""
  for size in $later_sizes; do
    cd "$data/later-${size}M"
    for dir in r2t t2r; do
      input=unit1.dfm; [[ $dir == t2r ]] && input=form.txt
      later_rate=$(per_mb "${t[later$size,$dir]}" "$input")
      d1_rate=n/a
      if [[ -n ${t[$size,navro,$dir,file]:-} ]]; then
        d1_rate=$(per_mb "${t[$size,navro,$dir,file]}" "$data/form-${size}M/$input")
      fi
      t[later$size,$dir,ratio]=$(ratio "$later_rate" "$d1_rate")
      printf '%-6s %-4s %10s %10s %12s %12s
' "${size}MB" $dir "${t[later$size,$dir]}"         "$later_rate" "$d1_rate" "${t[later$size,$dir,ratio]}"
    done
    printf '%-6s %-4s %10s   (peak %s MB)
' "${size}MB" run "${t[later$size,run]}"       "${t[later$size,peak]}"
  done
fi

if [[ -n $string_sizes ]]; then
  echo
  echo "== Whole runs on string-heavy forms (no binary data; unit of 1000 lines), ms (median) =="
  printf '%-6s %8s %8s %10s %9s %9s %10s %9s %9s\n' size dfm-MB text-MB navro-run cat-dfm \
    cat-text run/floor peak-MB bar-MB
  for size in $string_sizes; do
    cd "$data/strings-${size}M"
    floor=$(awk -v a="${t[strings$size,cat_dfm]}" -v b="${t[strings$size,cat_txt]}" \
      'BEGIN { printf "%.1f", a + b }')
    t[strings$size,floor]=$floor
    t[strings$size,text_mb]=$(mb form.txt)
    t[strings$size,peak_bar]=$(awk -v l="${t[strings$size,largest]}" 'BEGIN { printf "%.1f", 3 * l + 16 }')
    printf '%-6s %8s %8s %10s %9s %9s %10s %9s %9s\n' "${size}MB" "$(mb unit1.dfm)" \
      "$(mb form.txt)" "${t[strings$size,run]}" "${t[strings$size,cat_dfm]}" \
      "${t[strings$size,cat_txt]}" "$(ratio "${t[strings$size,run]}" "$floor")" \
      "${t[strings$size,peak]}" "${t[strings$size,peak_bar]}"
  done
fi

echo
echo "== Whole runs on units (form of 16 KB), ms (median) =="
printf '%-8s %8s %10s %9s %10s %9s %9s\n' lines pas-MB navro-run cat-pas run/floor peak-MB bar-MB
for lines in $unit_sizes; do
  cd "$data/unit-$lines"
  t[$lines,peak_bar]=$(awk -v l="${t[$lines,largest]}" 'BEGIN { printf "%.1f", 3 * l + 16 }')
  printf '%-8s %8s %10s %9s %10s %9s %9s\n' "$lines" "$(mb unit1.pas)" "${t[$lines,run]}" \
    "${t[$lines,cat_pas]}" "$(ratio "${t[$lines,run]}" "${t[$lines,cat_pas]}")" \
    "${t[$lines,peak]}" "${t[$lines,peak_bar]}"
done

echo
echo "== Scaling, smallest to largest size (time ratio; the size ratio is the linear ideal) =="
first_form=$(tr ' ' '\n' <<<"$form_sizes" | sort -n | head -1)
last_form=$(tr ' ' '\n' <<<"$form_sizes" | sort -n | tail -1)
first_unit=$(tr ' ' '\n' <<<"$unit_sizes" | sort -n | head -1)
for what in "navro,r2t,file" "navro,r2t,mem" "navro,t2r,file" "navro,t2r,mem" \
            "peer,r2t,mem" "peer,t2r,mem"; do
  printf '  %-16s %4sMB -> %4sMB: %8s (ideal %s)\n' "$what" "$first_form" "$last_form" \
    "$(ratio "${t[$last_form,$what]}" "${t[$first_form,$what]}")" "$(( last_form / first_form ))"
done
printf '  %-16s %4sMB -> %4sMB: %8s (ideal %s)\n' "whole run" "$first_form" "$last_form" \
  "$(ratio "${t[$last_form,run]}" "${t[$first_form,run]}")" "$(( last_form / first_form ))"
printf '  %-16s %8s -> %8s: %8s (ideal %s)\n' "whole run" "$first_unit" "$largest_units" \
  "$(ratio "${t[$largest_units,run]}" "${t[$first_unit,run]}")" "$(( largest_units / first_unit ))"

for size in 16 64; do
  for dir in r2t t2r; do
    bar "$dir ${size} MB: peer (memory streams) / navro (file streams)" \
      "$(ratio "${t[$size,peer,$dir,mem]:-n/a}" "${t[$size,navro,$dir,file]:-n/a}")" ">=" 10
  done
done
for dir in r2t t2r; do
  bar "navro-form $dir 64 MB / navro's conversion (file streams)" \
    "$(ratio "${t[64,form,$dir]:-n/a}" "${t[64,navro,$dir,file]:-n/a}")" "<=" 1.15
done
for size in 16 64; do
  bar "whole run ${size} MB form / (cat form file + cat text)" \
    "$(ratio "${t[$size,run]:-n/a}" "${t[$size,floor]:-n/a}")" "<=" 2
  bar "peak memory, run on the ${size} MB form / its text" \
    "$(ratio "${t[$size,peak]:-n/a}" "${t[$size,text_mb]:-n/a}")" "<=" 2
done
for size in $string_sizes; do
  bar "whole run string-heavy ${size} MB form / (cat form file + cat text)" \
    "$(ratio "${t[strings$size,run]:-n/a}" "${t[strings$size,floor]:-n/a}")" "<=" 2
  bar "peak memory, run on the string-heavy ${size} MB form / its text" \
    "$(ratio "${t[strings$size,peak]:-n/a}" "${t[strings$size,text_mb]:-n/a}")" "<=" 2
done
bar "whole run 1M-line unit / 100k-line unit" \
  "$(ratio "${t[1000000,run]:-n/a}" "${t[100000,run]:-n/a}")" "<=" 12
bar "whole run 64 MB form / 4 MB form" "$(ratio "${t[64,run]:-n/a}" "${t[4,run]:-n/a}")" "<=" 20
for size in $form_sizes; do
  bar "peak memory, run on the ${size} MB form (MB)" "${t[$size,peak]}" "<=" "${t[$size,peak_bar]}"
done
for size in $form_sizes; do
  for dir in r2t t2r; do
    bar "peak memory, navro-form $dir on the ${size} MB form (MB)" "${t[$size,form_peak,$dir]}" \
      "<=" "${t[$size,form_bar]}"
  done
done
for size in $later_sizes; do
  for dir in r2t t2r; do
    bar "$dir later ${size} MB: ms per MB / Delphi 1 form's" "${t[later$size,$dir,ratio]:-n/a}" "<=" 1.5
  done
done
for size in $string_sizes; do
  bar "peak memory, run on the string-heavy ${size} MB form (MB)" "${t[strings$size,peak]}" "<=" \
    "${t[strings$size,peak_bar]}"
done
for lines in $unit_sizes; do
  bar "peak memory, run on the $lines-line unit (MB)" "${t[$lines,peak]}" "<=" "${t[$lines,peak_bar]}"
done

echo
echo "== Bars ($(nproc) cores, load average now $(cut -d' ' -f1-3 /proc/loadavg); peer: ${peer:-absent}) =="
printf '%s\n' "${bars[@]}"
echo
if (( failures > 0 )); then
  echo "$failures check(s) or bar(s) not met; details of the runs in $log"
  exit 1
fi
echo "All checks and bars met."
