#!/usr/bin/env bash
# The Windows suite: cross-builds the programs and their tests (the tool chain
# comes from its cache, or is built once), then runs every test that applies
# to Windows under Wine on a virtual X display, through CTest.
#
#   windows/test.sh [ctest options, e.g. -R tst_batch]
#
# A test that fails is run once more (see below); give --repeat to choose.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$ROOT/scripts/common.sh"
. "$ROOT/windows/common.sh"
. "$ROOT/windows/wine.sh"
. "$ROOT/scripts/cups.sh"
. "$ROOT/scripts/xvfb.sh"

timed() {
    local name="$1"; shift
    local started=$SECONDS rc=0
    "$@" || rc=$?
    echo "[windows suite] $name: $((SECONDS - started)) s (exit $rc)" >&2
    return $rc
}

timed "tool chain and build" "$ROOT/windows/build.sh" --tests

# What the suite reads the built files and the zip with, and its display.
ensure_packages icoutils poppler-utils unzip x11-utils xvfb python3 locales
ensure_locale ru_RU

XVFB_DENSITIES=96
trap 'stop_wine; stop_cups; stop_xvfb' EXIT
start_xvfb
# The native print test prints through Wine's spooler to a cups-pdf queue of
# CUPS, as ./test does on Linux. Wine takes the CUPS queues into its prefix
# (a queue added after the prefix was made too) in the first program of a
# Wine session that loads winspool, and in no other while that program runs:
# the queue has to be there before prepare_wine starts the session.
ensure_packages cups cups-client printer-driver-cups-pdf
start_cups || echo "WARNING: CUPS could not be started; the native print test will fail." >&2
export DISPLAY="${ARTNUM_TEST_DISPLAYS#96=}"
# The users' locale: Russian texts, and the code pages of a Russian Windows.
export LANG=ru_RU.UTF-8
unset LC_ALL
# The tests lay out texts with the font engine the programs choose.
export WINEQT_QPA_PLATFORM="windows:fontengine=freetype"
timed "Wine prefix" prepare_wine

# Wine is not Windows: in CI a test has now and then failed once under Wine
# and passed in every rerun here (a batch run ending as if it had crashed, a
# letter typed into a field that lost its inline completion). A failed test is
# run once more; one that fails twice fails the suite, and the output of every
# failed run stays in the log. The Linux suite runs each test once.
repeat=(--repeat until-pass:2)
for arg in "$@"; do
    case "$arg" in --repeat*) repeat=() ;; esac
done
cd "$ROOT/build-windows"
timed "tests under Wine" ctest --output-on-failure -j "$(nproc)" "${repeat[@]}" "$@"
