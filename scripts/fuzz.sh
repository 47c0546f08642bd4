#!/usr/bin/env bash
# Runs every fuzz target of a build (fuzz_<name>, seeds in fuzz/corpus/<name>/) for FUZZ_SECONDS
# each, JOBS at a time. Fails on a crash, a hang (an input over 10 s), a leak, running out of
# memory or any sanitizer report; the input that did it is kept and named.
#   bash scripts/fuzz.sh [BUILD_DIR]        (default build/asan)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/asan}
seconds=${FUZZ_SECONDS:-60}
jobs=${JOBS:-$(nproc)}
out=$(mktemp -d "${TMPDIR:-/tmp}/vorplex_fuzz_XXXXXX")

shopt -s nullglob
targets=("$build"/fuzz/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
    echo "fuzz: no targets in $build/fuzz (configure with the asan preset, or -DVORPLEX_FUZZ=ON with clang)" >&2
    exit 1
fi

export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run() {
    local exe=$1 name=${1##*/fuzz_}
    mkdir -p "$out/$name/new"
    # new inputs go to the scratch folder; the repo's seeds are only read
    if "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$out/$name/" "$out/$name/new" "fuzz/corpus/$name" \
        > "$out/$name/log" 2>&1; then
        echo "fuzz: $name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$out/$name/log" | grep -o '[0-9]*$') runs in ${seconds} s, clean"
    else
        echo "fuzz: $name: FAILED (log $out/$name/log)"
        tail -n 40 "$out/$name/log"
        ls "$out/$name"/crash-* "$out/$name"/timeout-* "$out/$name"/leak-* "$out/$name"/oom-* 2>/dev/null || true
        return 1
    fi
}

failed=0
pids=()
for exe in "${targets[@]}"; do
    run "$exe" &
    pids+=($!)
    if [ ${#pids[@]} -ge "$jobs" ]; then
        wait "${pids[0]}" || failed=1
        pids=("${pids[@]:1}")
    fi
done
for p in "${pids[@]}"; do
    wait "$p" || failed=1
done
if [ $failed -ne 0 ]; then
    echo "fuzz: failed; inputs and logs kept in $out" >&2
    exit 1
fi
rm -rf "$out"
