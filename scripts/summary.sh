# Sourced by scripts/test: the counts of its closing summary, from the closing lines of each
# stage's CTest run and from the other stages' checks.

tests_run=0 tests_failed=0 checks_passed=0

# Adds the tests of CTest's closing line in a stage's log, when there is one, to the totals, and
# sets counted to ", N tests, M passed".
count_tests() {
    local log=$1 line again
    counted=""
    line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" 2>/dev/null \
        | tail -n 1) || true
    [[ $line =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]] || return 0
    tests_run=$((tests_run + BASH_REMATCH[2]))
    tests_failed=$((tests_failed + BASH_REMATCH[1]))
    counted=", ${BASH_REMATCH[2]} tests, $((BASH_REMATCH[2] - BASH_REMATCH[1])) passed"
    # A test run again after a failure (the Windows suite's) reports its second result on a
    # line without the "k/N " position.
    again=$(grep -cE '^ +Test +#[0-9]+: .* Passed' "$log" 2>/dev/null) || true
    if [ "${again:-0}" -gt 0 ]; then
        counted+=" ($again of them only on a second run)"
    fi
}

# The total of every stage's tests and checks, given the suite's exit status: CTest's tests and
# the other stages' checks (each analysis tool, the fuzz run, each package check); a failed check
# ends the run at once, and counts as one failure.
total_line() {
    local status=$1
    echo "total: $((tests_run - tests_failed + checks_passed)) passed, $((tests_failed + (status != 0 && tests_failed == 0))) failed"
}
