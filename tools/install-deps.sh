#!/usr/bin/env bash
# Installs what the build needs when it is missing (Debian packages).
#   (no option)  what the tests need: a C++20 compiler, CMake, Ninja, CLI11 and
#                nlohmann's JSON for the subcommands, GoogleTest and Google
#                Benchmark, tmux for the tests that run the program on a real
#                terminal, faketime for the run of the end-to-end tests on
#                another day, groff for the manual pages' test
#   --program    only what building the programs needs (make install): the
#                compiler, CMake, Ninja, CLI11, the JSON library, xxHash and
#                dpkg-buildflags for the release flags
#   --package    that, and what builds and checks the Debian package (make
#                deb): dpkg-shlibdeps (dpkg-dev), lintian and file
#   --fuzz       what the tests need, and clang and the libFuzzer runtime that
#                `make fuzz` links against
set -euo pipefail
mode=${1:-}
case "$mode" in
  "" | --program | --package | --fuzz) ;;
  *)
    echo "usage: $0 [--program|--package|--fuzz]" >&2
    exit 2
    ;;
esac

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
updated=0
install() {
  echo "installing: $*"
  if [ "$updated" -eq 0 ]; then
    $SUDO apt-get update -qq
    updated=1
  fi
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "$@"
}

need=()
command -v g++ >/dev/null 2>&1 || need+=(g++)
command -v cmake >/dev/null 2>&1 || need+=(cmake)
command -v ninja >/dev/null 2>&1 || need+=(ninja-build)
[ -f /usr/include/CLI/CLI.hpp ] || need+=(libcli11-dev)
[ -f /usr/include/nlohmann/json.hpp ] || need+=(nlohmann-json3-dev)
[ -f /usr/include/xxhash.h ] || need+=(libxxhash-dev)
if [ "$mode" = --program ] || [ "$mode" = --package ]; then
  # dpkg-dev holds dpkg-buildflags and dpkg-shlibdeps.
  command -v dpkg-buildflags >/dev/null 2>&1 || need+=(dpkg-dev)
fi
if [ "$mode" = --package ]; then
  command -v lintian >/dev/null 2>&1 || need+=(lintian)
  command -v file >/dev/null 2>&1 || need+=(file)
fi
if [ -z "$mode" ] || [ "$mode" = --fuzz ]; then
  [ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
  [ -f /usr/include/gmock/gmock.h ] || need+=(libgmock-dev)
  [ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
  command -v tmux >/dev/null 2>&1 || need+=(tmux)
  command -v faketime >/dev/null 2>&1 || need+=(faketime)
  command -v groff >/dev/null 2>&1 || need+=(groff-base)
fi
if [ "$mode" = --fuzz ]; then
  command -v clang >/dev/null 2>&1 || need+=(clang)
fi
if [ ${#need[@]} -gt 0 ]; then install "${need[@]}"; fi
[ "$mode" = --fuzz ] || exit 0

# The libFuzzer runtime comes in its own package for each clang version
# (libclang-rt-14-dev for clang 14); a test link tells whether it is there.
links_fuzzer() {
  local out
  out=$(mktemp)
  echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
    clang++ -x c++ -fsanitize=fuzzer,address,undefined - -o "$out" >/dev/null 2>&1
  local linked=$?
  rm -f "$out"
  return $linked
}
if ! links_fuzzer; then
  install "libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev"
  links_fuzzer || { echo "clang++ still cannot link -fsanitize=fuzzer" >&2; exit 1; }
fi
