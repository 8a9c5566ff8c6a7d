#!/usr/bin/env bash
# Runs once more the tests that failed in the last CTest run of the Windows
# suite (run from build-windows/). A test that fails again fails the suite. A
# test that passes only when run again is flaky: it is named in one summary
# line, and fails the suite unless windows/known-flaky.txt lists it with its
# known cause. Exit 0 only when every failed test passed again and each of
# them is listed.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
KNOWN="$ROOT/windows/known-flaky.txt"
FAILED_LOG=Testing/Temporary/LastTestsFailed.log

[ -s "$FAILED_LOG" ] || { echo "[windows suite] no failed test to run again" >&2; exit 1; }
failed=$(cut -d: -f2- "$FAILED_LOG")
echo "[windows suite] running again: $(echo $failed)" >&2
# Only the failed tests, by exact name, and each alone.
regex="^($(echo $failed | sed 's/ /|/g'))\$"
# CTest writes the log only when a test fails.
rm -f "$FAILED_LOG"
ctest --output-on-failure -j 1 -R "$regex"
again=""
[ -s "$FAILED_LOG" ] && again=$(cut -d: -f2- "$FAILED_LOG")

flaky="" unlisted=""
for test in $failed; do
    case " $(echo $again) " in *" $test "*) continue ;; esac
    flaky="$flaky $test"
    grep -q "^$test[[:space:]]" "$KNOWN" 2>/dev/null || unlisted="$unlisted $test"
done
[ -n "$flaky" ] && echo "FLAKY:${flaky} (failed, then passed when run again)" >&2
status=0
if [ -n "$again" ]; then
    echo "FAILED twice: $(echo $again)" >&2
    status=1
fi
if [ -n "$unlisted" ]; then
    echo "FAILED: flaky and not in windows/known-flaky.txt:$unlisted" >&2
    status=1
fi
exit "$status"
