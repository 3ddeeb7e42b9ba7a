#!/usr/bin/env bash
# Installs what the build needs when it is missing: a C++20 compiler, CMake,
# Ninja, GoogleTest and Google Benchmark, CLI11 and nlohmann's JSON for the
# subcommands, tmux for the tests that run the program on a real terminal,
# and faketime for the run of the end-to-end tests on another day (Debian
# packages). With --fuzz also clang and
# the libFuzzer runtime that `make fuzz` links against.
set -euo pipefail
fuzz=0
if [ "${1:-}" = "--fuzz" ]; then fuzz=1; fi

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
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -f /usr/include/gmock/gmock.h ] || need+=(libgmock-dev)
[ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
[ -f /usr/include/CLI/CLI.hpp ] || need+=(libcli11-dev)
[ -f /usr/include/nlohmann/json.hpp ] || need+=(nlohmann-json3-dev)
command -v tmux >/dev/null 2>&1 || need+=(tmux)
command -v faketime >/dev/null 2>&1 || need+=(faketime)
if [ "$fuzz" -eq 1 ]; then
  command -v clang >/dev/null 2>&1 || need+=(clang)
fi
if [ ${#need[@]} -gt 0 ]; then install "${need[@]}"; fi
[ "$fuzz" -eq 1 ] || exit 0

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
