#!/usr/bin/env bash
# Runs one fuzz target for a number of seconds:
#   fuzz/run_fuzzer.sh form_file|form_text|round_trip|form_extraction|untouched_objects|unit_source|extended_number SECONDS
# Builds the fuzz folder first (clang, NAVRO_FUZZ=ON; NAVRO_FUZZ_BUILD names
# it, default build-fuzz). Seeds: the ones made at build time, and the real
# form units of the corpus folder when it is there (NAVRO_CORPUS_DIR, default
# ../shared/corpus), converted into a scratch folder of the build. New inputs
# collect in BUILD/fuzz/work/TARGET, findings in BUILD/fuzz/findings/TARGET.
# Exits non-zero on any finding (crash, failed check, leak, timeout, memory).
set -euo pipefail

if [[ $# -ne 2 ]]; then
  echo "usage: $0 form_file|form_text|round_trip|form_extraction|untouched_objects|unit_source|extended_number SECONDS" >&2
  exit 2
fi
target=$1
seconds=$2
case "$target" in
  form_file | round_trip | form_extraction | untouched_objects) max_len=16384 dict=form_file.dict ;;
  form_text) max_len=8192 dict=form_text.dict ;;
  unit_source) max_len=8192 dict=unit_source.dict ;;
  extended_number) max_len=256 dict=extended_number.dict ;;
  *) echo "unknown target: $target" >&2; exit 2 ;;
esac

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${NAVRO_FUZZ_BUILD:-$root/build-fuzz}
corpus=${NAVRO_CORPUS_DIR:-$root/../shared/corpus}

seeds=$build/fuzz/seeds/$target
work=$build/fuzz/work/$target
findings=$build/fuzz/findings/$target
corpus_seeds=$build/fuzz/corpus-seeds

# Runs of several targets may start at once: one of them prepares the build
# and the seeds at a time, and the later ones find everything ready.
mkdir -p "$build"
exec 9>"$build/fuzz-prepare.lock"
flock 9
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNAVRO_FUZZ=ON -DNAVRO_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target "${target}_fuzzer" navro_fuzz_seeds >/dev/null
if [[ -d $corpus && ! -f $corpus_seeds/stamp ]]; then
  rm -rf "$corpus_seeds"
  find "$corpus" -type f \( -iname '*.dfm' -o -iname '*.pas' \) -print0 |
    xargs -0 "$build/fuzz/navro_make_seeds" "$corpus_seeds"
  touch "$corpus_seeds/stamp"
fi
mkdir -p "$seeds" "$work" "$findings"
flock -u 9
exec 9>&-

dirs=("$work" "$seeds")
[[ -d $corpus_seeds/$target ]] && dirs+=("$corpus_seeds/$target")

exec "$build/fuzz/${target}_fuzzer" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
  -dict="$here/$dict" -artifact_prefix="$findings/" -print_final_stats=1 \
  "${dirs[@]}"
