#!/usr/bin/env bash
# Runs the fuzz target of the server's answers as the client reads them (result tables, records
# of every type and the date texts of their cells; the timestamp, the login's two answers, batch
# results and a new row's Location) for a bounded time; a crash fails the script.
# Usage: tests/fuzz/run_json_fuzz.sh [seconds=300] [work folder=build/fuzz-json]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-300}
work=$(realpath -m "${2:-$root/build/fuzz-json}")
mkdir -p "$work/corpus"
# Seeds: the kept corpus (answers in both list layouts, records, dates of every form, whole
# sessions).
cp "$root"/tests/fuzz/corpus/json/* "$work/corpus/"
exec "$root/tests/fuzz/fuzz_run.sh" json_answer_fuzz "$seconds" "$work"
