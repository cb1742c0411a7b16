#!/usr/bin/env bash
# Builds navro.exe for 64-bit and 32-bit Windows with mingw-w64 and runs it
# under wine on a virtual display, answering its message boxes by keyboard.
# Each box is checked through wine's trace of the MessageBoxA call (owner,
# text, caption, style, button pressed), each run by its exit code and the
# files it leaves. The 32-bit executable runs where wine can run 32-bit code.
# A screenshot of the overwrite question goes to each build folder.
#
# Usage: tests/windows/run_wine_tests.sh
#   NAVRO_BUILD_WIN64 / NAVRO_BUILD_WIN32: build folders (default build-win64,
#   build-win32 at the top of the source tree). Packages that are missing are
#   installed with apt-get. NAVRO_WINE32=1: also install Debian's wine32:i386
#   (adding the i386 architecture) so that the 32-bit executable runs too.
#   Exit code 0 when every check passed.
set -uo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build64=${NAVRO_BUILD_WIN64:-$root/build-win64}
build32=${NAVRO_BUILD_WIN32:-$root/build-win32}
jobs=$(nproc 2>/dev/null || echo 2)
passed=0
failed=0
skipped=0

note() { echo "== $*"; }
pass() { passed=$((passed + 1)); echo "ok: $*"; }
fail() { failed=$((failed + 1)); echo "FAIL: $*"; }
skip() { skipped=$((skipped + 1)); echo "SKIP: $*"; }
die() { echo "error: $*" >&2; exit 1; }

# ---------------------------------------------------------------- packages

SUDO=""
[[ $(id -u) -ne 0 ]] && SUDO=sudo
install_missing_packages() {
  local wanted=(g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine wine64 xvfb xdotool imagemagick)
  local missing=() package
  if [[ ${NAVRO_WINE32:-0} == 1 ]]; then
    dpkg --print-foreign-architectures | grep -qx i386 || ${SUDO:-} dpkg --add-architecture i386
    wanted+=(wine32:i386)
  fi
  for package in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" ||
      missing+=("$package")
  done
  [[ ${#missing[@]} -eq 0 ]] && return 0
  note "installing ${missing[*]}"
  command -v apt-get >/dev/null || die "apt-get not found; install ${missing[*]}"
  timeout 600 ${SUDO:-} apt-get update -q >/dev/null || die "apt-get update failed"
  DEBIAN_FRONTEND=noninteractive timeout 1800 ${SUDO:-} apt-get install -y -q \
    --no-install-recommends "${missing[@]}" >/dev/null || die "apt-get install failed"
}

# ---------------------------------------------------------------- builds

# build_windows TOOLCHAIN DIR TRIPLET: navro.exe, navro-form.exe and the test
# launcher.
build_windows() {
  local toolchain=$1 dir=$2 triplet=$3
  note "building $dir"
  mkdir -p "$dir"
  timeout 900 cmake -S "$root" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DNAVRO_BUILD_TESTS=OFF >"$dir/configure.log" 2>&1 ||
    { cat "$dir/configure.log"; return 1; }
  timeout 1200 cmake --build "$dir" -j"$jobs" --target navro navro-form >"$dir/build.log" 2>&1 ||
    { tail -n 40 "$dir/build.log"; return 1; }
  "$triplet-g++" -O2 -Wall -Wextra -Werror -static -o "$dir/launch.exe" \
    "$root/tests/windows/launch.cc" || return 1
  [[ -f $dir/navro.exe ]]
}

# ---------------------------------------------------------------- display and wine

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [[ -n ${WINEPREFIX:-} ]] && timeout 30 wineserver -k >/dev/null 2>&1
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

start_display() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  local i
  for i in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.1
  done
  [[ -s $work/display ]] || { cat "$work/xvfb.log"; die "Xvfb did not start"; }
  export DISPLAY=":$(head -n 1 "$work/display")"
}

start_wine() {
  export WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all
  # No mono or gecko installers, whose windows would pop up on the display.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  timeout 300 wineboot --init >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; die "wineboot failed"; }
  # Wine draws the title bars itself (there is no window manager), so the
  # screenshot shows the caption; a crash ends the process without a dialog;
  # the trace shows every MessageBoxA call and nothing else.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /d user32.MessageBoxA /f >/dev/null 2>&1
  timeout 60 wineserver -w
}

# ---------------------------------------------------------------- one run

kBoxes='^(Navro V2\.02|Application Error)$'
runs=0
code=-1
boxes=()  # caption|style|owner|text|answer, one per box shown
out=""

visible_boxes() { xdotool search --onlyvisible --name "$kBoxes" 2>/dev/null; }

# wait_gone WINDOW: true once the window is no longer shown.
wait_gone() {
  local i
  for i in $(seq 100); do
    visible_boxes | grep -qx "$1" || return 0
    sleep 0.1
  done
  return 1
}

# run_navro DIR KEYS ARGS [SCREENSHOT]: runs navro.exe in DIR through the
# launcher with the command line "<navro.exe>ARGS" exactly, answers the boxes
# in turn with the xdotool keys of KEYS (one word per box), and sets code,
# boxes and out (standard output). SCREENSHOT: file for a picture of the
# first box.
run_navro() {
  local dir=$1 keys=$2 args=$3 shot=${4:-}
  local trace=$work/trace.$((++runs)) key win
  (cd "$dir" && NAVRO_COMMAND_LINE="$exe_win$args" WINEDEBUG=-all,+relay \
     timeout 120 wine "$launch" >"$trace.out" 2>"$trace") &
  local pid=$!
  for key in $keys; do
    win=$(timeout 60 xdotool search --sync --onlyvisible --name "$kBoxes" 2>/dev/null | head -n 1)
    if [[ -z $win ]]; then
      echo "  no box appeared for the key $key"
      break
    fi
    sleep 0.5  # let the box take the keyboard focus
    if [[ -n $shot ]]; then
      import -window "$win" "$shot" 2>/dev/null || import -window root "$shot"
      shot=""
    fi
    xdotool key "$key"
    if ! wait_gone "$win"; then
      xdotool key "$key"  # the box was not yet listening; once more
      wait_gone "$win" || echo "  the box stayed after the key $key"
    fi
  done
  local i
  for i in $(seq 600); do
    kill -0 "$pid" 2>/dev/null || break
    win=$(visible_boxes | head -n 1)
    if [[ -n $win ]]; then
      echo "  an unexpected box is shown: answering it with Return"
      xdotool key Return
      wait_gone "$win"
    fi
    sleep 0.1
  done
  wait "$pid"
  code=$?
  out=$(tr -d '\r' <"$trace.out")
  boxes=()
  local line
  while IFS= read -r line; do
    if [[ $line =~ Call\ user32\.MessageBoxA\(([0-9a-fA-F]+),[0-9a-fA-F]+\ \"(.*)\",[0-9a-fA-F]+\ \"(.*)\",([0-9a-fA-F]+)\)\ ret= ]]; then
      boxes+=("${BASH_REMATCH[3]}|$(printf '%#x' $((16#${BASH_REMATCH[4]})))|$((16#${BASH_REMATCH[1]}))|${BASH_REMATCH[2]}")
    elif [[ $line =~ Ret\ \ user32\.MessageBoxA\(\)\ retval=([0-9a-fA-F]+) && ${#boxes[@]} -gt 0 ]]; then
      boxes[-1]+="|$((16#${BASH_REMATCH[1]}))"
    fi
  done < <(grep -a 'user32\.MessageBoxA(' "$trace")
}

# wild_match TEXT PATTERN: TEXT equals PATTERN, in which "*" (the only special
# character) stands for any run of characters.
wild_match() {
  local rest=$1 pattern=$2 part
  if [[ $pattern != *'*'* ]]; then
    [[ $rest == "$pattern" ]]
    return
  fi
  part=${pattern%%\**}
  [[ $rest == "$part"* ]] || return 1
  rest=${rest:${#part}}
  pattern=${pattern#*\*}
  while [[ $pattern == *'*'* ]]; do
    part=${pattern%%\**}
    pattern=${pattern#*\*}
    [[ $rest == *"$part"* ]] || return 1
    rest=${rest#*"$part"}
  done
  [[ $rest == *"$pattern" ]]
}

# expect NAME CODE BOX...: the last run ended with CODE and showed exactly the
# boxes BOX (caption|style|owner|text|answer, as wine's trace writes the
# text: \r for a carriage return, \n for a line feed, \\ for a backslash,
# \" for a double quote; "*" stands for any text).
expect() {
  local name=$1 want_code=$2
  shift 2
  local want=("$@") ok=1 i
  [[ $code -eq $want_code ]] || { ok=0; echo "  exit code $code, expected $want_code"; }
  if [[ ${#boxes[@]} -ne ${#want[@]} ]]; then
    ok=0
  else
    for i in "${!want[@]}"; do
      wild_match "${boxes[$i]}" "${want[$i]}" || ok=0
    done
  fi
  if [[ $ok -eq 0 ]]; then
    printf '  box shown:    %s\n' "${boxes[@]}"
    printf '  box expected: %s\n' "${want[@]}"
    fail "$name"
  else
    pass "$name"
  fi
}

# check NAME COMMAND...: one more check of files or output.
check() {
  local name=$1
  shift
  if "$@"; then pass "$name"; else fail "$name"; fi
}

# new_dir: sets dir to a fresh empty folder.
cases=0
new_dir() {
  dir=$work/case.$((++cases))
  mkdir -p "$dir"
}
with_example() { cp "$root/examples/unit1.pas" "$root/examples/unit1.dfm" "$1/"; }
only_files() { [[ "$(ls "$1" | tr '\n' ' ')" == "$2" ]]; }
# unit_names_page DIR PAGE UNWANTED: the generated unit registers on the page
# written as the literal PAGE and holds nothing of the text UNWANTED.
unit_names_page() {
  grep -qF -- "$2" "$1/panelx.pas" && ! grep -qF -- "$3" "$1/panelx.pas"
}

# ---------------------------------------------------------------- the tests

kCaption='Navro V2.02'
kSyntax='Syntax: NAVRO <SourceUnit> <TargetUnit> [PaletteTab]\r\rError: Invalid parameter.'
kQuestion='panelx.pas already exists.\rAre you sure you want to replace it?'
kSummary="$kCaption|0x40|0|*panelx.pas*panelx.res*TPanel1*TPanel*|1"

# run_suite LABEL BUILD_DIR
run_suite() {
  local label=$1 build=$2 dir
  local passed_before=$passed failed_before=$failed
  note "$label: navro.exe under wine"
  # A program folder with a blank in its name: the launcher quotes the
  # program's name, which the program must skip as a whole.
  local bin="$work/$label bin"
  mkdir -p "$bin"
  cp "$build/navro.exe" "$bin/"
  exe_win="\"$(winepath -w "$bin/navro.exe" 2>/dev/null | tr -d '\r')\""
  launch=$build/launch.exe

  out=$(cd "$work" && wine "$bin/navro.exe" --version 2>/dev/null | tr -d '\r')
  check "$label --version" [ "$out" = "$kCaption" ]
  out=$(cd "$work" && wine "$bin/navro.exe" --help 2>/dev/null | tr -d '\r')
  check "$label --help" [ "${out%%$'\n'*}" = "Usage: navro [--res16 | --res32] [--class NAME] [--whole-form] [--ancestor UNIT]" ]

  new_dir
  run_navro "$dir" "Return" ""
  expect "$label syntax box, answered with Enter" 2 "$kCaption|0x10|0|$kSyntax|1"
  check "$label syntax box leaves no file" only_files "$dir" ""

  new_dir
  run_navro "$dir" "Return" " unit1 panelx"
  expect "$label missing source files" 2 \
    "$kCaption|0x10|0|File unit1.pas and/or unit1.dfm not found.|1"

  # A folder is no form file, and hidden files do not count (wine shows
  # names that begin with a full stop as hidden).
  new_dir
  cp "$root/examples/unit1.pas" "$dir/"
  mkdir "$dir/unit1.dfm"
  cp "$root/examples/unit1.pas" "$dir/.pas"
  cp "$root/examples/unit1.dfm" "$dir/.dfm"
  run_navro "$dir" "Return" " unit1 panelx"
  expect "$label a folder is no form file" 2 \
    "$kCaption|0x10|0|File unit1.pas and/or unit1.dfm not found.|1"
  run_navro "$dir" "Return" " .form panelx"
  expect "$label hidden files do not count" 2 \
    "$kCaption|0x10|0|File .pas and/or .dfm not found.|1"

  # The splitting rule: blanks and tabs in any number separate arguments; a
  # quoted name with a blank is two arguments, the quotes kept.
  new_dir
  with_example "$dir"
  run_navro "$dir" "Return" $' \t unit1 \t\t unit1.PAS\t  extra \t'
  expect "$label blanks and tabs separate arguments" 2 \
    "$kCaption|0x10|0|Target unit = source unit.|1"
  # The same file under another spelling is the source too.
  run_navro "$dir" "Return" ' unit1 .\UNIT1'
  expect "$label another spelling of the source is the source" 2 \
    "$kCaption|0x10|0|Target unit = source unit.|1"
  run_navro "$dir" "Return" ' "unit1 panelx"'
  expect "$label a quoted name is two arguments" 2 \
    "$kCaption|0x10|0|File \\\"unit1.pas and/or \\\"unit1.dfm not found.|1"

  # The overwrite question: Enter takes the default button, No.
  new_dir
  with_example "$dir"
  echo "keep me" >"$dir/panelx.pas"
  run_navro "$dir" "Return Return" " unit1 panelx Samples" "$build/overwrite-question.png"
  expect "$label overwrite question, Enter declines" 2 \
    "$kCaption|0x124|0|$kQuestion|7" "$kCaption|0x30|0|Operation aborted.|1"
  check "$label declined: target unit kept" [ "$(cat "$dir/panelx.pas")" = "keep me" ]
  check "$label declined: no resource file" only_files "$dir" "panelx.pas unit1.dfm unit1.pas "
  [[ -s $build/overwrite-question.png ]] && echo "  screenshot: $build/overwrite-question.png"

  run_navro "$dir" "y Return" " unit1 panelx Samples"
  expect "$label overwrite question, Y replaces" 0 "$kCaption|0x124|0|$kQuestion|6" "$kSummary"
  check "$label replaced: both files written" only_files "$dir" "panelx.pas panelx.res unit1.dfm unit1.pas "
  check "$label replaced: a component unit" grep -q "TPanel1 = class(TPanel)" "$dir/panelx.pas"

  # A good run, with the argument splitting seen in the generated unit.
  new_dir
  with_example "$dir"
  run_navro "$dir" "Return" $'\t unit1 \t\t panelx \t Samples\t extra \t'
  expect "$label good run shows the summary" 0 "$kSummary"
  check "$label good run writes both files" only_files "$dir" "panelx.pas panelx.res unit1.dfm unit1.pas "
  check "$label good run: source unit untouched" cmp -s "$dir/unit1.pas" "$root/examples/unit1.pas"
  check "$label good run: page Samples, fourth argument ignored" \
    unit_names_page "$dir" "'Samples'" extra
  new_dir
  with_example "$dir"
  run_navro "$dir" "Return" ' unit1 panelx "Sam ples"'
  expect "$label quoted page name: a good run" 0 "$kSummary"
  check "$label quoted page name: the page is \"Sam" unit_names_page "$dir" "'\"Sam'" ples

  # Any other failure: the system-modal report, exit code 1.
  new_dir
  with_example "$dir"
  run_navro "$dir" "Return" ' unit1 nodir\panelx'
  expect "$label unhandled exception report" 1 \
    "Application Error|0x1010|0|Exception EFCreateError in\\nmodule navro.exe at *.\\nCannot create file nodir\\\\panelx.pas.\\n|1"
  check "$label unhandled exception leaves no file" only_files "$dir" "unit1.dfm unit1.pas "

  source "$root/tests/windows/navro_form.sh" "$label" "$build"
  source "$root/tests/windows/wine_target_names.sh"
  source "$root/tests/windows/resource_load.sh"
  note "$label: $((passed - passed_before)) passed, $((failed - failed_before)) failed"
}

# ---------------------------------------------------------------- main

install_missing_packages
build_windows mingw-w64-x86_64.cmake "$build64" x86_64-w64-mingw32 || die "64-bit build failed"
build_windows mingw-w64-i686.cmake "$build32" i686-w64-mingw32 || die "32-bit build failed"
start_display
start_wine
run_suite win64 "$build64"
probe=$(cd "$work" && wine "$build32/navro.exe" --version 2>/dev/null | tr -d '\r')
if [[ $probe == "Navro V2.02" ]]; then
  run_suite win32 "$build32"
else
  skip "win32: this wine cannot run 32-bit programs (install wine32); built only"
fi
echo "wine: $passed passed, $failed failed, $skipped skipped"
[[ $failed -eq 0 ]]
