#!/usr/bin/env bash
# Runs the workbook reader's fuzz target for a bounded time; a crash fails the script.
# Usage: tests/fuzz/run_xls_fuzz.sh [seconds=300] [work folder=build/fuzz-xls]
# The real workbooks of XLS_SAMPLES_DIR (default ../shared/xls-samples) join the seeds.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-300}
work=$(realpath -m "${2:-$root/build/fuzz-xls}")
mkdir -p "$work/corpus"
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
exec "$root/tests/fuzz/fuzz_run.sh" xls_reader_fuzz "$seconds" "$work"
