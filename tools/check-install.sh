#!/usr/bin/env bash
# `make install` as a sysop runs it, staged with DESTDIR: the files in
# place under PREFIX, the programs stripped and small, the release build
# configured without the tests' libraries, and the installed programs
# running. The size bounds sit well above the stripped programs (kestrum
# 1.4 MB, orlik 0.5 MB when measured) and far below a build with debug
# information (kestrum about 36 MB): they catch an install of the wrong
# build, not a program that grew.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${INSTALL_BUILD:-build-release}
prefix=/usr/local
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

make install DESTDIR="$stage" PREFIX="$prefix" INSTALL_BUILD="$build"

failed=0
fail() {
  echo "check-install: $*" >&2
  failed=1
}
root=$stage$prefix
for file in bin/kestrum bin/orlik share/kestrum/KESTRUM.OVR share/man/man1/kestrum.1.gz \
  share/man/man1/orlik.1.gz share/doc/kestrum/copyright share/doc/kestrum/changelog.gz; do
  [ -f "$root/$file" ] || fail "$prefix/$file was not installed"
done
# program:largest size in bytes
for bound in kestrum:4194304 orlik:2097152; do
  program=${bound%%:*}
  largest=${bound#*:}
  path=$root/bin/$program
  [ -f "$path" ] || continue
  description=$(file -b "$path")
  case "$description" in
    *"not stripped"*) fail "$program is not stripped: $description" ;;
    *stripped*) ;;
    *) fail "file does not say whether $program is stripped: $description" ;;
  esac
  size=$(stat -c %s "$path")
  echo "$prefix/bin/$program: $size bytes"
  [ "$size" -le "$largest" ] || fail "$program is $size bytes, more than $largest"
done
if grep -Eq '^(GTest|GTEST|benchmark)_' "$build/CMakeCache.txt"; then
  fail "the release build looked for the tests' libraries: $(grep -E '^(GTest|GTEST|benchmark)_' "$build/CMakeCache.txt" | head -3)"
fi
if [ -x "$root/bin/kestrum" ]; then
  expected="KESTRUM v$(sed -n 's/^project(kestrum VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
  version=$("$root/bin/kestrum" --version) || fail "kestrum --version failed"
  [ "$version" = "$expected" ] || fail "kestrum --version says \"$version\", not \"$expected\""
fi
if [ -x "$root/bin/orlik" ]; then
  "$root/bin/orlik" --help >/dev/null || fail "orlik --help failed"
fi
[ "$failed" -eq 0 ] && echo "check-install: the install is whole, stripped and runs"
exit "$failed"
