#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs each for SECONDS (default 60), starting
# from a copy of its seed corpus in the build folder. Prints libFuzzer's
# final statistics for each and, at the end, each target's inputs per second;
# exits 0 only when no target found anything.
#   fuzz.sh [SECONDS] [BUILD-FOLDER]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
build="${2:-$root/build-fuzz}"
targets=(fuzz_length fuzz_cli fuzz_order_text fuzz_printout)
bash "$root/scripts/install-deps.sh" build test

export QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/tests/ubsan.supp"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZYK_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

failed=()
summary=()
for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    rm -rf "$corpus"
    mkdir -p "$corpus"
    cp "$root/fuzz/corpus/$target/." "$corpus/" -r
    options=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/$target-")
    [ "$target" != fuzz_cli ] || options+=(-dict="$root/fuzz/cli.dict")
    echo "== $target"
    log="$build/$target.log"
    if "$build/fuzz/$target" "${options[@]}" "$corpus" >"$log" 2>&1; then
        grep -E '^#[0-9]+[[:space:]]+DONE' "$log" || tail -n 5 "$log"
    else
        tail -n 40 "$log"
        failed+=("$target")
    fi
    # From libFuzzer's final statistics (-print_final_stats=1).
    rate=$(awk '/^stat::average_exec_per_sec:/ { print $2 }' "$log")
    runs=$(awk '/^stat::number_of_executed_units:/ { print $2 }' "$log")
    summary+=("$(printf '%-16s %8s inputs/s %10s inputs' "$target" "${rate:-?}" "${runs:-?}")")
done
echo "== inputs per second"
printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz.sh: found something: ${failed[*]} (inputs in $build)" >&2
    exit 1
fi
