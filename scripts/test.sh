#!/usr/bin/env bash
# Fresh machine to every test run: install what is missing, build, run the
# suite, build and run it once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, fuzz every input briefly, build and run the
# suite on Debian 13 and on Debian testing too, then cross-build the Windows programs and run their
# tests under Wine, and last make two releases from two clones and one signed
# release and compare them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
bash "$root/scripts/install-deps.sh" build test windows

# Each stage says when it starts and what the one before took.
stage_name="" stage_started=$SECONDS
stage() {
    [ -z "$stage_name" ] || echo "== $stage_name: $((SECONDS - stage_started)) s"
    stage_name="$1" stage_started=$SECONDS
    [ -z "$1" ] || echo "== ($SECONDS s) $1"
}

export QT_QPA_PLATFORM=offscreen
# Only the real clipboard and window-manager tests start their own X server.
unset DISPLAY WAYLAND_DISPLAY

stage "build and test on Debian 12"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j"$jobs"
ctest --test-dir "$root/build" --output-on-failure -j"$jobs"

stage "build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/tests/ubsan.supp"
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DZYK_SANITIZE=ON >/dev/null
cmake --build "$root/build-asan" -j"$jobs"
ctest --test-dir "$root/build-asan" --output-on-failure -j"$jobs" -LE no-sanitizer

stage "fuzz every input for a short while"
bash "$root/scripts/fuzz.sh" 15

stage "build and test on Debian 13"
bash "$root/scripts/test-debian.sh" trixie "$root/build-trixie"

stage "build and test on Debian testing"
bash "$root/scripts/test-debian.sh" testing "$root/build-testing"

stage "build the Windows programs and test them under Wine"
bash "$root/scripts/build-windows.sh" "$root/build-win"
# A fresh Wine prefix for every run.
rm -rf "$root/build-win/wine"
ctest --test-dir "$root/build-win" --output-on-failure -j"$jobs"

stage "reproducible and signed releases"
bash "$root/tests/test_release.sh" "$root/build-release-test"

stage ""
echo "== all stages: $SECONDS s"
