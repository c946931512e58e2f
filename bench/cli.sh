#!/usr/bin/env bash
# zykgen-cli against its peers, run on demand (cmake --build build --target bench_cli).
# One run, the programs taking turns in each round, so a busy machine slows
# all of them alike: 200,000 passwords of 16 characters (kind 1) from
# zykgen-cli, the same from zykgen-cli built without its SSE2 lanes and from
# "pwgen -s", and as many output bytes of "openssl rand -base64". Prints the
# median times and their ratios, then the peak memory of zykgen-cli for a
# small and a thousand times larger count. The lanes earn their keep while
# zykgen-cli is ahead of openssl with them and would not be without them.
# Usage: bench/cli.sh [ZYKGEN_CLI] [ROUNDS] [ZYKGEN_CLI_NO_LANES]
set -euo pipefail
cli="${1:-$(dirname "$0")/../build/zykgen-cli}"
rounds="${2:-7}"
no_lanes="${3:-$(dirname "$cli")/zykgen-cli-no-lanes}"
[ -x "$no_lanes" ] || { echo "missing $no_lanes (cmake --build build --target zykgen-cli-no-lanes)" >&2; exit 1; }
passwords=200000
length=16

for tool in pwgen openssl /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh test installs it)" >&2; exit 1; }
done

# The same output for all three: count and size of the lines.
bytes=$("$cli" -k 1 -l "$length" -n "$passwords" | wc -c)
[ "$("$no_lanes" -k 1 -l "$length" -n "$passwords" | wc -c)" = "$bytes" ] || { echo "zykgen-cli-no-lanes: other output" >&2; exit 1; }
pwgen_bytes=$(pwgen -1 -s "$length" "$passwords" | wc -c)
# base64 gives 4 characters per 3 bytes and a line feed after every 64.
random_bytes=$((bytes * 48 / 65))
while [ "$(openssl rand -base64 "$random_bytes" | wc -c)" -lt "$bytes" ]; do
    random_bytes=$((random_bytes + 1))
done
openssl_bytes=$(openssl rand -base64 "$random_bytes" | wc -c)
echo "output: zykgen-cli $bytes bytes, pwgen -s $pwgen_bytes bytes, openssl rand -base64 $random_bytes: $openssl_bytes bytes"

declare -A times
seconds() {  # seconds NAME COMMAND...: appends the wall time of one run to times[NAME]
    local name="$1"; shift
    local start=$EPOCHREALTIME
    "$@" >/dev/null
    local end=$EPOCHREALTIME
    times[$name]+="$(echo "$end - $start" | bc -l) "
}
run_cli() { seconds cli "$cli" -k 1 -l "$length" -n "$passwords"; }
run_no_lanes() { seconds no_lanes "$no_lanes" -k 1 -l "$length" -n "$passwords"; }
run_openssl() { seconds openssl openssl rand -base64 "$random_bytes"; }
run_pwgen() { seconds pwgen pwgen -1 -s "$length" "$passwords"; }

order=(run_cli run_no_lanes run_openssl run_pwgen)
for ((round = 0; round < rounds; round++)); do
    for ((i = 0; i < ${#order[@]}; i++)); do
        ${order[(round + i) % ${#order[@]}]}
    done
done

median() { tr ' ' '\n' <<<"$1" | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
cli_s=$(median "${times[cli]}")
no_lanes_s=$(median "${times[no_lanes]}")
openssl_s=$(median "${times[openssl]}")
pwgen_s=$(median "${times[pwgen]}")

printf '\nmedian of %d rounds, %d passwords of %d characters:\n' "$rounds" "$passwords" "$length"
printf '  zykgen-cli          %8.1f ms  (SSE2 lanes)\n' "$(echo "$cli_s * 1000" | bc -l)"
printf '  zykgen-cli-no-lanes %8.1f ms\n' "$(echo "$no_lanes_s * 1000" | bc -l)"
printf '  openssl rand -base64 %7.1f ms\n' "$(echo "$openssl_s * 1000" | bc -l)"
printf '  pwgen -s            %8.1f ms\n' "$(echo "$pwgen_s * 1000" | bc -l)"
faster=$(echo "$pwgen_s / $cli_s" | bc -l)
slower=$(echo "$cli_s / $openssl_s" | bc -l)
verdict() { [ "$(echo "$1" | bc -l)" = 1 ] && echo "goal met" || echo "GOAL MISSED"; }
printf '  pwgen -s time / zykgen-cli time:   %7.1f x  (goal >= 100: %s)\n' "$faster" "$(verdict "$faster >= 100")"
printf '  zykgen-cli time / openssl time:    %7.2f x  (goal <= 2: %s)\n' "$slower" "$(verdict "$slower <= 2")"
lanes=$(echo "$cli_s < $openssl_s && $no_lanes_s >= $openssl_s" | bc -l)
printf '  without the lanes / with them:     %7.2f x  (lanes %s)\n' "$(echo "$no_lanes_s / $cli_s" | bc -l)" \
    "$([ "$lanes" = 1 ] && echo "keep zykgen-cli ahead of openssl" || echo "do not decide the race with openssl")"

# Streamed output: the peak memory must not grow with the count.
small=$(/usr/bin/time -f %M "$cli" -l "$length" -n 10000 2>&1 >/dev/null)
large=$(/usr/bin/time -f %M "$cli" -l "$length" -n 10000000 2>&1 >/dev/null)
printf '\npeak memory of zykgen-cli: %d KiB for 10,000 passwords, %d KiB for 10,000,000 (%.2f x)\n' \
    "$small" "$large" "$(echo "$large / $small" | bc -l)"
