#!/usr/bin/env bash
# Configures a clang build of the project with ORVISTA_FUZZ (every library compiled as the
# programs compile it, plus AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer's coverage)
# and builds the fuzz targets named, or all of them, into <build folder>/fuzz. Needs clang and
# libclang-rt-14-dev.
# Usage: tests/fuzz/fuzz_build.sh <build folder> [target...]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "$1")
shift
targets=("${@:-fuzz_targets}")
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" -DORVISTA_FUZZ=ON -DORVISTA_BUILD_TESTS=OFF \
  -DORVISTA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"
