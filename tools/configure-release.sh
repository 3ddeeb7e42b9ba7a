#!/usr/bin/env bash
# Configures BUILD_DIR for a release build installed under PREFIX, as
# `make install` and `make deb` use it: without the tests (so GoogleTest and
# the other test tools are not needed), optimised and hardened with Debian's
# flags from dpkg-buildflags (hardening=+all adds -z now to its defaults).
# -g is left out: both installs strip the programs. Further arguments go to
# cmake as they are.
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 BUILD_DIR PREFIX [CMAKE_ARGUMENT...]" >&2
  exit 2
fi
build=$1
prefix=$2
shift 2
cd "$(dirname "$0")/.."
command -v dpkg-buildflags >/dev/null 2>&1 || {
  echo "dpkg-buildflags is not installed (tools/install-deps.sh --program installs it)" >&2
  exit 1
}
flag() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cxxflags=()
for f in $(flag CPPFLAGS) $(flag CXXFLAGS); do
  [ "$f" = "-g" ] || cxxflags+=("$f")
done
cmake -S . -B "$build" "$@" \
  -DCMAKE_BUILD_TYPE=None -DKESTRUM_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DCMAKE_CXX_FLAGS="${cxxflags[*]}" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flag LDFLAGS)"
