# Sourced by the shell tests: check DESCRIPTION COMMAND... runs the command,
# prints PASS or FAIL with its output, and counts the failures. Needs $work.
failures=0
check() {
    local what="$1"; shift
    if "$@" >"$work/out" 2>&1; then
        echo "PASS: $what"
    else
        echo "FAIL: $what"; sed 's/^/    /' "$work/out"; failures=$((failures + 1))
    fi
}
