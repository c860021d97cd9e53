#!/usr/bin/env bash
# Builds the fuzz target of the client's JSON answer parsers (the result table and the record
# reader) with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and runs it for a
# bounded time. Needs clang and libclang-rt-14-dev, which the test suite does not.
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
  "$root"/src/records/{record_types,record_schema}.cpp \
  $(pkg-config --libs Qt6Core) -o "$work/json_answer_fuzz"
# Seeds: answers in both list layouts and a record.
printf '%s' '{"fieldCount":3,"values":["ID","Fam","Dr",1,"A","2024-05-01",2,null,""],"rowCount":2}' \
  >"$work/corpus/compact.json"
printf '%s' '[{"ID":1,"Fam":"A","MO":3,"DateNapad":"2024-05-01T10:00:00"},{"ID":2,"Fam":"\u0411","MO":4,"DateNapad":""}]' \
  >"$work/corpus/expanded.json"
printf '%s' '{"ID":17,"Fam":"X","Modified":135181810838,"Children":true,"MestoUkusa":3.5}' >"$work/corpus/record.json"
"$work/json_answer_fuzz" "$work/corpus" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
  -timeout=10 -artifact_prefix="$work/crashes/" -print_final_stats=1
