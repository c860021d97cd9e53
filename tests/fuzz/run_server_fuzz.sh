#!/usr/bin/env bash
# Runs the fuzz target of register-server (raw HTTP through the request reader and the handler,
# signed requests of each role, the clients' JSON, the collations and the small parsers) for a
# bounded time; a crash or a failed check fails the script. The handler's request log is left out.
# Usage: tests/fuzz/run_server_fuzz.sh [seconds=300] [work folder=build/fuzz-server]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-300}
work=$(realpath -m "${2:-$root/build/fuzz-server}")
mkdir -p "$work/corpus"
# Seeds: the kept corpus (a request of each kind for each of the five ways in).
cp "$root"/tests/fuzz/corpus/server/* "$work/corpus/"
# The target's database lives in memory-backed storage, removed when the run ends.
database=$(mktemp -d /dev/shm/register-server-fuzz.XXXXXX)
trap 'rm -rf "$database"' EXIT
export REGISTER_SERVER_FUZZ_DB="$database/register.db"
"$root/tests/fuzz/fuzz_run.sh" register_server_fuzz "$seconds" "$work" -close_fd_mask=2
