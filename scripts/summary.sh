# Sourced by scripts/test: the counts of its closing summary, from the closing lines of each
# stage's CTest run and from the other stages' checks.

tests_run=0 tests_failed=0 tests_skipped=0 checks_passed=0

# Adds the tests of the CTest runs in a stage's log (the Windows stage has two), when it has any,
# to the totals, and sets counted to ", N tests: P passed, F failed, S skipped (the skipped tests'
# names)". CTest counts a skipped test among those that passed, and a disabled one not at all;
# both are listed after its closing line as tests that did not run.
count_tests() {
    local log=$1 line run=0 failed=0 runs=0 again skipped=() name why
    counted=""
    while IFS= read -r line; do
        [[ $line =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]] || continue
        failed=$((failed + BASH_REMATCH[1])) run=$((run + BASH_REMATCH[2])) runs=$((runs + 1))
    done < <(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" 2>/dev/null)
    [ "$runs" -gt 0 ] || return 0
    while IFS=$'\t' read -r name why; do
        skipped+=("$name")
        if [ "$why" = Disabled ]; then run=$((run + 1)); fi
    done < <(sed -nE 's/^\t *[0-9]+ - (.*) \((Skipped|Disabled)\)$/\1\t\2/p' "$log")
    tests_run=$((tests_run + run))
    tests_failed=$((tests_failed + failed))
    tests_skipped=$((tests_skipped + ${#skipped[@]}))
    counted=", $run tests: $((run - failed - ${#skipped[@]})) passed"
    # A test run again after a failure (the Windows suite's retried ones) reports its second
    # result on a line without the "k/N " position.
    again=$(grep -cE '^ +Test +#[0-9]+: .* Passed' "$log" 2>/dev/null) || true
    if [ "${again:-0}" -gt 0 ]; then
        counted+=" ($again of them only on a second run)"
    fi
    counted+=", $failed failed, ${#skipped[@]} skipped"
    if [ "${#skipped[@]}" -gt 0 ]; then
        counted+=" ($(printf '%s, ' "${skipped[@]}" | sed 's/, $//'))"
    fi
}

# The total of every stage's tests and checks, given the suite's exit status: CTest's tests and
# the other stages' checks (each analysis tool, the fuzz run, each package check). A failed
# check ends the run at once, and counts as the one failure when no test failed.
total_line() {
    local status=$1
    echo "total: $((tests_run - tests_failed - tests_skipped + checks_passed)) passed," \
        "$((tests_failed + (status != 0 && tests_failed == 0))) failed, $tests_skipped skipped"
}
