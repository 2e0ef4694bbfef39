#!/usr/bin/env bash
# Installs what is needed, builds Lunamere and runs its whole test suite.
#   scripts/test.sh                          plain build in build/
#   scripts/test.sh --sanitize address,undefined   in build-address-undefined/
#   scripts/test.sh --sanitize thread --label threaded   only the tests labelled 'threaded'
set -euo pipefail
cd "$(dirname "$0")/.."

sanitize=""
label=""
while [ $# -gt 0 ]; do
  case "$1" in
    --sanitize) sanitize="$2"; shift 2 ;;
    --label) label="$2"; shift 2 ;;
    *) echo "test.sh: unknown option '$1'" >&2; exit 2 ;;
  esac
done

scripts/setup.sh

build=build
args=(-DLUNAMERE_WERROR=ON)
if [ -n "$sanitize" ]; then
  build="build-${sanitize//,/-}"
  args+=(-DLUNAMERE_SANITIZE="$sanitize" -DLUNAMERE_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
fi
cmake -S . -B "$build" -G Ninja "${args[@]}" >/dev/null
ninja -C "$build"

ctest_args=(--test-dir "$build" --output-on-failure -j "$(nproc)")
[ -n "$label" ] && ctest_args+=(-L "$label")
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}"
ctest "${ctest_args[@]}"
