#!/usr/bin/env bash
# Builds the workbook reader's fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs it for a bounded time; a crash fails the script. Needs
# clang and libclang-rt-14-dev.
# Usage: tests/fuzz/run_xls_fuzz.sh [seconds=300] [work folder=build/fuzz]
# The real workbooks of XLS_SAMPLES_DIR (default ../shared/xls-samples) join the seeds.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-300}
work=$(realpath -m "${2:-$root/build/fuzz}")
mkdir -p "$work/corpus" "$work/crashes"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" "$root/tests/fuzz/xls_reader_fuzz.cpp" "$root"/src/platform/xls/*.cpp \
  "$root/src/platform/format/date_codec.cpp" -o "$work/xls_reader_fuzz"
samples=${XLS_SAMPLES_DIR:-$root/../shared/xls-samples}
if ! ls "$samples"/*.xls >/dev/null 2>&1; then
  echo "no sample workbooks in $samples (set XLS_SAMPLES_DIR)" >&2
  exit 1
fi
# Seeds: the sample workbooks, and the report templates and the test fixture when a build has
# written them. Tests running beside this one write and remove workbooks in the build folder, so
# a listed file may be gone by the time it is copied, and head may close the list early.
{
  ls "$samples"/*.xls
  find "$root/build" -path "$work" -prune -o -name '*.xls' -size -200k -print 2>/dev/null | head -40 || true
} | while read -r seed; do
  name=$(sha1sum "$seed" 2>/dev/null | cut -c1-16) && [[ -n "$name" ]] && cp "$seed" "$work/corpus/$name.xls" 2>/dev/null || true
done
"$work/xls_reader_fuzz" "$work/corpus" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
  -timeout=10 -artifact_prefix="$work/crashes/" -print_final_stats=1
