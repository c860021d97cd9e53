#!/bin/sh
# Runs a QtTest program, shows its output and exits with its status, or with 77 when it passed
# but skipped a test function:
#   run_qtest.sh COMMAND [ARGUMENT...]
set -u
output=$(mktemp)
trap 'rm -f "$output"' EXIT
"$@" >"$output" 2>&1
status=$?
cat "$output"
if [ "$status" -eq 0 ] && grep -Eq '^Totals: [0-9]+ passed, 0 failed, [1-9][0-9]* skipped' "$output"; then
  exit 77
fi
exit "$status"
