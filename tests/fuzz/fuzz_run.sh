#!/usr/bin/env bash
# Runs one fuzz target for a bounded time on the corpus in <work folder>/corpus (the caller puts
# the seeds there); a crash fails the script and leaves its input in <work folder>/crashes. The
# target comes from ORVISTA_FUZZ_BUILD, a folder fuzz_build.sh has built, or is built first into
# build/fuzz.
# Further arguments go to the target as libFuzzer options.
# Usage: tests/fuzz/fuzz_run.sh <target> <seconds> <work folder> [option...]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
target=$1
seconds=$2
work=$(realpath -m "$3")
shift 3
build=${ORVISTA_FUZZ_BUILD:-}
if [[ -z "$build" ]]; then
  build=$root/build/fuzz
  "$root/tests/fuzz/fuzz_build.sh" "$build" "$target"
fi
mkdir -p "$work/corpus" "$work/crashes"
"$build/fuzz/$target" "$work/corpus" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
  -timeout=10 -artifact_prefix="$work/crashes/" -print_final_stats=1 "$@"
