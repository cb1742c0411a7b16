#!/usr/bin/env bash
# Checks what a Unix user gets: `cmake --install` into a temporary prefix puts
# navro and navro-form in bin/ and their pages navro(1) and navro-form(1) in
# share/man/man1; the installed programs answer --help and --version and
# convert the bundled example; `man -l` renders the pages; CPack's .deb holds
# the binaries and the pages at version 2.02.
# Usage: install_test.sh BUILD_DIR. Exit code 0 when all checks pass, 1 when
# one fails, 77 (skipped) when a tool or the example the checks need is absent.
set -uo pipefail

build=${1:?usage: install_test.sh BUILD_DIR}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
skipped=()

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
skip() { echo "SKIP: $*"; skipped+=("$*"); }

# -- install into a temporary prefix
prefix=$work/prefix
if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  fail "cmake --install"
fi
[[ -x $prefix/bin/navro ]] && pass "bin/navro installed" || fail "bin/navro missing"
[[ -f $prefix/share/man/man1/navro.1 ]] && pass "share/man/man1/navro.1 installed" ||
  fail "share/man/man1/navro.1 missing"
[[ -x $prefix/bin/navro-form ]] && pass "bin/navro-form installed" || fail "bin/navro-form missing"
[[ -f $prefix/share/man/man1/navro-form.1 ]] && pass "share/man/man1/navro-form.1 installed" ||
  fail "share/man/man1/navro-form.1 missing"
navro=$prefix/bin/navro
navro_form=$prefix/bin/navro-form

# -- the two options
out=$("$navro" --version) && [[ $out == "Navro V2.02" ]] && pass "--version" ||
  fail "--version printed '$out' (exit $?)"
out=$("$navro" --help) && [[ $out == "Usage: navro [--res16 | --res32] [--class NAME] [--whole-form] [--ancestor UNIT]"* ]] &&
  pass "--help" || fail "--help printed '$out'"

out=$("$navro_form" --version) && [[ $out == "navro-form V2.02" ]] && pass "navro-form --version" ||
  fail "navro-form --version printed '$out'"
out=$("$navro_form" --help) && [[ $out == "Usage: navro-form text FILE..."* ]] &&
  pass "navro-form --help" || fail "navro-form --help printed '$out'"

# -- the installed programs on the bundled example
run=$work/run
mkdir -p "$run"
if [[ -f $source_dir/examples/unit1.pas && -f $source_dir/examples/unit1.dfm ]]; then
  cp "$source_dir/examples/unit1.pas" "$source_dir/examples/unit1.dfm" "$run/"
  (cd "$run" && "$navro" unit1 panelx Samples </dev/null >"$work/out" 2>"$work/err")
  code=$?
  if [[ $code -eq 0 && -s $run/panelx.pas && -s $run/panelx.res ]] &&
     grep -q "^Navro V2.02: Information" "$work/out" && [[ ! -s $work/err ]]; then
    pass "example converted"
  else
    fail "example: exit $code, files: $(ls "$run" | tr '\n' ' ')"
    cat "$work/out" "$work/err"
  fi
  # A second run finds panelx.pas and declines on the end of input.
  cp "$run/panelx.pas" "$work/panelx.before"
  (cd "$run" && "$navro" unit1 panelx Samples </dev/null >/dev/null 2>"$work/err")
  code=$?
  if [[ $code -eq 2 ]] && grep -q "Operation aborted." "$work/err" &&
     cmp -s "$run/panelx.pas" "$work/panelx.before"; then
    pass "existing target kept without an answer"
  else
    fail "second run: exit $code"
    cat "$work/err"
  fi
  # navro-form: the example's form text, and the same form file back from it.
  if "$navro_form" text "$source_dir/examples/unit1.dfm" -o "$work/unit1.txt" &&
     cmp -s "$work/unit1.txt" "$source_dir/examples/unit1.txt" &&
     "$navro_form" binary "$work/unit1.txt" -o "$work/unit1.dfm" &&
     cmp -s "$work/unit1.dfm" "$source_dir/examples/unit1.dfm"; then
    pass "navro-form converts the example both ways"
  else
    fail "navro-form on the example"
  fi
else
  skip "examples/unit1.dfm not present: the example run is not checked"
fi

# -- the manual page renders
if ! command -v man >/dev/null 2>&1 && [[ $(id -u) -eq 0 ]] && command -v apt-get >/dev/null; then
  echo "man not found: installing man-db"
  timeout 600 apt-get install -y --no-install-recommends man-db >"$work/apt.log" 2>&1 ||
    { apt-get update >>"$work/apt.log" 2>&1 &&
      timeout 600 apt-get install -y --no-install-recommends man-db >>"$work/apt.log" 2>&1; }
fi
if command -v man >/dev/null 2>&1; then
  page=$(MANWIDTH=80 man -l "$prefix/share/man/man1/navro.1" 2>"$work/man.err")
  missing=""
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS MESSAGES "EXIT STATUS" FILES EXAMPLES; do
    grep -q "^$section\$" <<<"$page" || missing+=" $section"
  done
  if [[ -z $missing ]] && tr '\n' ' ' <<<"$page" | tr -s ' ' |
       grep -q "navro \[--res16 | --res32\] \[--class NAME\] \[--whole-form\] \[--ancestor UNIT\] SourceUnit" &&
     [[ ! -s $work/man.err ]]; then
    pass "man -l renders the page"
  else
    fail "man page: missing sections:$missing"
    cat "$work/man.err"
  fi
  page=$(MANWIDTH=80 man -l "$prefix/share/man/man1/navro-form.1" 2>"$work/man.err")
  missing=""
  for section in NAME SYNOPSIS DESCRIPTION COMMANDS OPTIONS "EXIT STATUS" EXAMPLES; do
    grep -q "^$section\$" <<<"$page" || missing+=" $section"
  done
  if [[ -z $missing ]] && grep -q "navro-form text FILE" <<<"$page" && [[ ! -s $work/man.err ]]; then
    pass "man -l renders navro-form(1)"
  else
    fail "navro-form(1): missing sections:$missing"
    cat "$work/man.err"
  fi
else
  skip "man is not installed (apt-get install man-db): the page is not rendered"
fi

# -- the Debian package
if command -v cpack >/dev/null && command -v dpkg-deb >/dev/null; then
  # CPack's own install step first rebuilds the whole build tree, which a
  # test must not do while other tests run its programs; so the package is
  # made from the same install, staged under /usr as CPack stages it.
  DESTDIR=$work/stage cmake --install "$build" --prefix /usr >"$work/cpack.log" 2>&1 &&
    cpack --config "$build/CPackConfig.cmake" -B "$work/package" \
      -D CPACK_INSTALL_CMAKE_PROJECTS= -D "CPACK_INSTALLED_DIRECTORIES=$work/stage;." \
      >>"$work/cpack.log" 2>&1
  if [[ $? -eq 0 ]]; then
    deb=$(ls "$work"/package/*.deb 2>/dev/null | head -n 1)
    if [[ -n $deb ]]; then
      contents=$(dpkg-deb -c "$deb")
      grep -q " ./usr/bin/navro$" <<<"$contents" && pass ".deb holds usr/bin/navro" ||
        fail ".deb lacks usr/bin/navro"
      grep -q " ./usr/share/man/man1/navro.1" <<<"$contents" && pass ".deb holds navro(1)" ||
        fail ".deb lacks usr/share/man/man1/navro.1"
      grep -q " ./usr/bin/navro-form$" <<<"$contents" && pass ".deb holds usr/bin/navro-form" ||
        fail ".deb lacks usr/bin/navro-form"
      grep -q " ./usr/share/man/man1/navro-form.1" <<<"$contents" &&
        pass ".deb holds navro-form(1)" || fail ".deb lacks usr/share/man/man1/navro-form.1"
      version=$(dpkg-deb -f "$deb" Version)
      [[ $version == 2.02 ]] && pass ".deb version 2.02" || fail ".deb version '$version'"
    else
      fail "cpack made no .deb"
      cat "$work/cpack.log"
    fi
  else
    fail "cpack"
    cat "$work/cpack.log"
  fi
else
  skip "cpack or dpkg-deb not found: the package is not checked"
fi

if [[ $failures -gt 0 ]]; then
  echo "$failures check(s) failed"
  exit 1
fi
if [[ ${#skipped[@]} -gt 0 ]]; then
  exit 77
fi
echo "all install checks passed"
