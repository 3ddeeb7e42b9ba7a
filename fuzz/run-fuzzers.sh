#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for the same number of seconds, all
# at once, each on a fresh copy of its seed corpus under the build tree (the
# checked-in corpus is never written). Fails when any target finds a crash;
# ends with the executions of each.
#   fuzz/run-fuzzers.sh BUILD_DIR SECONDS
set -uo pipefail
build=$(cd "$1" && pwd)
seconds=$2
seeds=$(cd "$(dirname "$0")" && pwd)/corpus

# target and the longest input it is given: the screen library holds 13
# images of 4000 bytes; the line readers and the listing cross their
# 4096-byte read-ahead; an expression reaches past the nesting limit;
# USERON.BBS goes one record past its 255; a journal crosses the 64 KB
# blocks the next number is read back in.
targets=(
  "config_ra 4096"
  "users_bbs 8192"
  "screen_library 53000"
  "text_lines 12288"
  "key_script 4096"
  "environment 12288"
  "where_expression 4096"
  "useron_bbs 55000"
  "change_journal 70000"
)

pids=()
for entry in "${targets[@]}"; do
  read -r name max_len <<<"$entry"
  run="$build/fuzz-run/$name"
  rm -rf "$run"
  mkdir -p "$run/corpus" "$run/artifacts"
  cp "$seeds/$name"/* "$run/corpus/"
  # The artifacts' path is absolute: some targets change directory while
  # they read.
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -max_len="$max_len" -timeout=20 \
    -print_final_stats=1 -artifact_prefix="$run/artifacts/" "$run/corpus" >"$run/log" 2>&1 &
  pids+=($!)
done

failed=0
summary=()
for i in "${!targets[@]}"; do
  read -r name _ <<<"${targets[$i]}"
  run="$build/fuzz-run/$name"
  if wait "${pids[$i]}"; then status=ok; else status=FAILED; failed=1; fi
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$run/log" | tail -n 1)
  summary+=("$(printf '%-16s %-7s %s executions' "$name" "$status" "${executions:-?}")")
  if [ "$status" = FAILED ]; then
    echo "---- fuzz_$name found a crash (log $run/log, input in $run/artifacts/):"
    grep -E 'fuzz rule broken|ERROR:|SUMMARY:|runtime error' "$run/log" | head -n 20
  fi
done
printf '%s\n' "${summary[@]}"
exit "$failed"
