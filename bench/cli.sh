#!/usr/bin/env bash
# zykgen-cli against its peers, run on demand (cmake --build build --target bench_cli).
# For 200,000 and for 2,000,000 passwords of 16 characters (kind 1): zykgen-cli
# with the widest lanes this processor has, the same program with only the
# SSE2 lanes and without lanes, and as many output bytes of
# "openssl rand -base64"; for 200,000 also "pwgen -s". The programs take turns
# in each round, so a busy machine slows all of them alike. Prints the median
# wall and CPU (user + system) times and their ratios, then the peak memory
# of zykgen-cli for a small and a thousand times larger count, and the draw
# alone with every lane width the processor has (zykgen-lanes --time). The
# goal: zykgen-cli ahead of openssl at both sizes.
# Usage: bench/cli.sh [ZYKGEN_CLI] [ROUNDS] [ZYKGEN_CLI_SSE2] [ZYKGEN_CLI_NO_LANES] [ZYKGEN_LANES]
set -euo pipefail
cli="${1:-$(dirname "$0")/../build/zykgen-cli}"
rounds="${2:-7}"
sse2="${3:-$(dirname "$cli")/zykgen-cli-sse2}"
no_lanes="${4:-$(dirname "$cli")/zykgen-cli-no-lanes}"
lanes_of="${5:-$(dirname "$cli")/bench/zykgen-lanes}"
for program in "$sse2" "$no_lanes" "$lanes_of"; do
    [ -x "$program" ] || { echo "missing $program (cmake --build build --target bench_cli builds it)" >&2; exit 1; }
done
length=16

for tool in pwgen openssl /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh test installs it)" >&2; exit 1; }
done

lanes=$("$lanes_of")
echo "zykgen-cli draws with the $lanes lanes here (widest the processor has)"

declare -A wall cpu
# timed NAME COMMAND...: appends the wall and the CPU time of one run
timed() {
    local name="$1"; shift
    local TIMEFORMAT='%R %U %S' measured
    measured=$({ time "$@" >/dev/null 2>/dev/null; } 2>&1)
    read -r real user system <<<"$measured"
    wall[$name]+="$real "
    cpu[$name]+="$(echo "$user + $system" | bc -l) "
}
median() { tr ' ' '\n' <<<"$1" | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ms() { printf '%8.1f' "$(echo "$1 * 1000" | bc -l)"; }
ratio() { printf '%6.2f' "$(echo "$1 / $2" | bc -l)"; }

bench() {  # bench PASSWORDS
    local passwords="$1" bytes random_bytes
    wall=() cpu=()
    # The same output for all: count and size of the lines.
    bytes=$("$cli" -k 1 -l "$length" -n "$passwords" | wc -c)
    for program in "$sse2" "$no_lanes"; do
        [ "$("$program" -k 1 -l "$length" -n "$passwords" | wc -c)" = "$bytes" ] || { echo "$program: other output" >&2; exit 1; }
    done
    # base64 gives 4 characters per 3 bytes and a line feed after every 64.
    random_bytes=$((bytes * 48 / 65))
    while [ "$(openssl rand -base64 "$random_bytes" | wc -c)" -lt "$bytes" ]; do
        random_bytes=$((random_bytes + 1))
    done
    echo
    echo "$passwords passwords of $length characters: zykgen-cli $bytes bytes," \
        "openssl rand -base64 $random_bytes: $(openssl rand -base64 "$random_bytes" | wc -c) bytes"

    local order=(cli sse2 no_lanes openssl)
    # pwgen takes seconds for the smaller count already
    [ "$passwords" -gt 200000 ] || order+=(pwgen)
    local round i
    for ((round = 0; round < rounds; round++)); do
        for ((i = 0; i < ${#order[@]}; i++)); do
            case "${order[(round + i) % ${#order[@]}]}" in
            cli) timed cli "$cli" -k 1 -l "$length" -n "$passwords" ;;
            sse2) timed sse2 "$sse2" -k 1 -l "$length" -n "$passwords" ;;
            no_lanes) timed no_lanes "$no_lanes" -k 1 -l "$length" -n "$passwords" ;;
            openssl) timed openssl openssl rand -base64 "$random_bytes" ;;
            pwgen) timed pwgen pwgen -1 -s "$length" "$passwords" ;;
            esac
        done
    done

    declare -A w c
    local name
    for name in "${order[@]}"; do
        w[$name]=$(median "${wall[$name]}")
        c[$name]=$(median "${cpu[$name]}")
    done
    printf 'median of %d rounds          wall ms   CPU ms   wall / openssl  CPU / openssl\n' "$rounds"
    local -A label=([cli]="zykgen-cli ($lanes)" [sse2]="zykgen-cli (SSE2)" [no_lanes]="zykgen-cli (no lanes)"
        [openssl]="openssl rand -base64" [pwgen]="pwgen -s")
    for name in "${order[@]}"; do
        printf '  %-24s %s %s   %s x        %s x\n' "${label[$name]}" "$(ms "${w[$name]}")" "$(ms "${c[$name]}")" \
            "$(ratio "${w[$name]}" "${w[openssl]}")" "$(ratio "${c[$name]}" "${c[openssl]}")"
    done
    verdict() { [ "$(echo "$1" | bc -l)" = 1 ] && echo "goal met" || echo "GOAL MISSED"; }
    printf '  zykgen-cli ahead of openssl: wall %s, CPU %s\n' \
        "$(verdict "${w[cli]} < ${w[openssl]}")" "$(verdict "${c[cli]} < ${c[openssl]}")"
    printf '  %s lanes against SSE2: %s x the time (wall), %s x (CPU)\n' "$lanes" \
        "$(ratio "${w[cli]}" "${w[sse2]}")" "$(ratio "${c[cli]}" "${c[sse2]}")"
    if [ -n "${w[pwgen]:-}" ]; then
        local faster
        faster=$(echo "${w[pwgen]} / ${w[cli]}" | bc -l)
        printf '  pwgen -s time / zykgen-cli time: %.1f x (goal >= 100: %s)\n' "$faster" "$(verdict "$faster >= 100")"
    fi
}

bench 200000
bench 2000000

echo
"$lanes_of" --time

# Streamed output: the peak memory must not grow with the count.
small=$(/usr/bin/time -f %M "$cli" -l "$length" -n 10000 2>&1 >/dev/null)
large=$(/usr/bin/time -f %M "$cli" -l "$length" -n 10000000 2>&1 >/dev/null)
printf '\npeak memory of zykgen-cli: %d KiB for 10,000 passwords, %d KiB for 10,000,000 (%.2f x)\n' \
    "$small" "$large" "$(echo "$large / $small" | bc -l)"
