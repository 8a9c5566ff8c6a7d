#!/usr/bin/env bash
# Builds the libraries and the tests that read outside input (profile files,
# fonts, command lines) and draw with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-sanitizers/, runs those tests and fails
# on any finding, in a test or in a program a test starts; then runs each
# fuzz target on a fixed number of inputs (fuzz/run check). ./test calls it
# after the main suite; it can be run alone once ./test has installed the
# packages.
#
#   ARTNUM_TEST_LOAD=N  runs the tests beside N processes that keep a core
#                       busy each (stress), as on a loaded machine: their
#                       results must not change. .ci/run sets it.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$ROOT/scripts/common.sh"
. "$ROOT/scripts/cups.sh"
BUILD="$ROOT/build-sanitizers"

# Chosen by what they cover against what they cost to build and run: the
# numbering, the painter and its glyph runs with the font-table reader, the
# culling and sheet check, the profile format and file, the batch printer end
# to end (which brings in the dialog library its tests link), the journal
# (a file anyone may edit, read before every job), and the replay
# of the inputs the fuzz targets once failed on.
# Left out:
#   tst_pagememory  checks a setting of glibc's malloc, which ASan replaces;
#   tst_printservice, tst_nativeprint, tst_jobname  start, stop and kill a
#                   print service of their own and wait on its answers;
#   the other tests of the dialog, the desktop and the package: the widgets
#                   reach the same libraries the batch tests reach, and their
#                   run under the sanitizers would cost the most.
PROGRAMS="tst_numbering tst_sheetpainter tst_sheetcheck tst_culling tst_numberglyphs
tst_profileformat tst_profilefile tst_batch tst_batchprocess tst_journal"
TESTS="$PROGRAMS fuzz_regressions_profilefile fuzz_regressions_fonttables"

LOAD_PID=""
start_load() {
    local workers="${ARTNUM_TEST_LOAD:-0}"
    [ "$workers" -gt 0 ] || return 0
    echo "The sanitizer tests run beside $workers busy processes (stress)." >&2
    stress --cpu "$workers" >/dev/null 2>&1 &
    LOAD_PID=$!
}

stop_load() {
    [ -n "$LOAD_PID" ] || return 0
    pkill -P "$LOAD_PID" 2>/dev/null || true # its workers
    kill "$LOAD_PID" 2>/dev/null || true
    wait "$LOAD_PID" 2>/dev/null || true
    LOAD_PID=""
}

run_tests() {
    local regex status=0
    rm -f "$SANITIZER_REPORTS"/report.*
    regex="^($(echo $TESTS | tr ' ' '|'))$"
    start_load
    (cd "$BUILD" && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS="$SANITIZER_ASAN_OPTIONS" \
        UBSAN_OPTIONS="$SANITIZER_UBSAN_OPTIONS" LSAN_OPTIONS="$SANITIZER_LSAN_OPTIONS" \
        ctest --output-on-failure -j 1 -R "$regex") || status=$?
    stop_load
    if compgen -G "$SANITIZER_REPORTS/report.*" >/dev/null; then
        echo "FAILED: the sanitizers reported (files in $SANITIZER_REPORTS):" >&2
        cat "$SANITIZER_REPORTS"/report.* >&2
        status=1
    fi
    return "$status"
}

configure_sanitizer_build "$BUILD"
# The batch tests ask the print service for printers; ./test has started it
# already, and then it is left running.
trap 'stop_load; stop_cups' EXIT
start_cups || echo "WARNING: CUPS could not be started; the printer cases will fail." >&2
cmake --build "$BUILD" -j "$(nproc)" --target $PROGRAMS fuzzreplay
status=0
run_tests || status=1
"$ROOT/fuzz/run" check || status=1
exit "$status"
