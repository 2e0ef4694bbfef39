#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and
# runs each one for a bounded time. FUZZ_SECONDS sets the time per target (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DLUNAMERE_FUZZ=ON -DLUNAMERE_WERROR=ON -DLUNAMERE_TESTS=ON \
  -DLUNAMERE_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$build" fuzz_all
for exe in "$build"/fuzz/*_fuzz; do
  [ -x "$exe" ] || continue
  t=$(basename "$exe")
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  seeds=()
  [ -d "tests/fuzz-seeds/$t" ] && seeds+=("tests/fuzz-seeds/$t")
  echo "== $t (${FUZZ_SECONDS:-60} s)"
  "$exe" -max_total_time="${FUZZ_SECONDS:-60}" -print_final_stats=0 "$corpus" "${seeds[@]}" 2>&1 | tail -n 3
done
