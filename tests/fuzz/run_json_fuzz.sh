#!/usr/bin/env bash
# Builds the fuzz target of the client's JSON answer parsers (the result table, the record reader
# and the date texts of their cells) with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs it for a bounded time; a crash fails the script. Needs clang
# and libclang-rt-14-dev.
# Usage: tests/fuzz/run_json_fuzz.sh [seconds=300] [work folder=build/fuzz-json]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-300}
work=${2:-$root/build/fuzz-json}
mkdir -p "$work/corpus" "$work/crashes"
# RapidJSON's internal stack adds to its null pointer before its first allocation, which clang's
# pointer-overflow check reports in every parse; that one check is left out.
clang++ -std=c++20 -O1 -g -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -fno-sanitize=pointer-overflow \
  -I"$root/src" $(pkg-config --cflags Qt6Core) "$root/tests/fuzz/json_answer_fuzz.cpp" \
  "$root"/src/platform/rest/{result_table,record_json,json_values}.cpp \
  "$root"/src/platform/rest/protocol/table_definition.cpp "$root"/src/platform/format/*.cpp \
  "$root"/src/records/{record_types,record_schema,display_texts}.cpp \
  $(pkg-config --libs Qt6Core) -o "$work/json_answer_fuzz"
# Seeds: the kept corpus (answers in both list layouts, records, dates of every form).
cp "$root"/tests/fuzz/corpus/json/* "$work/corpus/"
"$work/json_answer_fuzz" "$work/corpus" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
  -timeout=10 -artifact_prefix="$work/crashes/" -print_final_stats=1
