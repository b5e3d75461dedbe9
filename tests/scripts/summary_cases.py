#!/usr/bin/env python3
"""The counts that scripts/test's summary gives, read from CTest's own output:

    summary_cases.py --scripts SCRIPTS_FOLDER --fixtures FIXTURES_FOLDER

Each case sources scripts/summary.sh in bash, counts the stage logs it names (kept in
fixtures/ctest/, each as CTest 3.25 printed it) with the checks of the other stages, and must
give the stage lines and the total line exactly: passed, failed and skipped apart, each skipped
test named. Prints one line per case; exits 1 at the first that differs."""

import argparse
import subprocess
import sys

# Per case: the stage logs, the checks of other stages that passed, the suite's exit status,
# and what the summary must say: each log's part of its stage line, then the total.
CASES = [
    ("one test skipped among three",
     ["one_skip.log"], 0, 0,
     [", 3 tests: 2 passed, 0 failed, 1 skipped"
      " (ReplacementFile.MadeReadOnlyWhileWritingIsRefused)",
      "total: 2 passed, 0 failed, 1 skipped"]),
    ("a failure, a pass on the second run, two skipped and one disabled",
     ["failed_skipped_and_run_again.log"], 0, 8,
     [", 7 tests: 3 passed (1 of them only on a second run), 1 failed, 3 skipped"
      " (ReplacementFile.MadeReadOnlyWhileWritingIsRefused, Sweep.NeedsAnotherUser,"
      " cli.window_keys_end_the_wait)",
      "total: 3 passed, 1 failed, 3 skipped"]),
    ("two stages and the other stages' checks",
     ["one_skip.log", "failed_skipped_and_run_again.log"], 5, 8,
     [", 3 tests: 2 passed, 0 failed, 1 skipped"
      " (ReplacementFile.MadeReadOnlyWhileWritingIsRefused)",
      ", 7 tests: 3 passed (1 of them only on a second run), 1 failed, 3 skipped"
      " (ReplacementFile.MadeReadOnlyWhileWritingIsRefused, Sweep.NeedsAnotherUser,"
      " cli.window_keys_end_the_wait)",
      "total: 10 passed, 1 failed, 4 skipped"]),
    ("two runs in one stage, as the Windows one makes, one test passing on its second run",
     ["two_runs_one_retried.log"], 0, 0,
     [", 4 tests: 4 passed (1 of them only on a second run), 0 failed, 0 skipped",
      "total: 4 passed, 0 failed, 0 skipped"]),
    ("every test passed",
     ["all_passed.log"], 0, 0,
     [", 2 tests: 2 passed, 0 failed, 0 skipped",
      "total: 2 passed, 0 failed, 0 skipped"]),
    ("a build that failed before CTest ran: the failed stage is the one failure",
     ["build_failed.log"], 3, 2,
     ["", "total: 3 passed, 1 failed, 0 skipped"]),
]


def summary(scripts, fixtures, logs, checks, status):
    """What the summary's functions say of the logs, one line each, then the total."""
    script = ". \"$1/summary.sh\"; shift; checks_passed=$1; status=$2; shift 2\n" \
             "for log; do count_tests \"$log\"; printf '%s\\n' \"$counted\"; done\n" \
             "total_line \"$status\"\n"
    paths = ["%s/ctest/%s" % (fixtures, log) for log in logs]
    result = subprocess.run(["bash", "-c", script, "bash", scripts, str(checks), str(status)]
                            + paths, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            check=False)
    if result.returncode != 0 or result.stderr:
        raise SystemExit("summary.sh: status %d, %r" % (result.returncode, result.stderr))
    return result.stdout.decode().split("\n")[:-1]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--scripts", required=True)
    parser.add_argument("--fixtures", required=True)
    args = parser.parse_args()
    failed = 0
    for name, logs, checks, status, expected in CASES:
        said = summary(args.scripts, args.fixtures, logs, checks, status)
        if said != expected:
            print("%s: the summary says\n  %s\nnot\n  %s" % (
                name, "\n  ".join(said), "\n  ".join(expected)))
            failed += 1
        else:
            print("%s: %s" % (name, " | ".join(said)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
