#!/usr/bin/env bash
# The Windows suite: cross-builds the programs and their tests (the tool chain
# comes from its cache, or is built once), then runs every test that applies
# to Windows under Wine on a virtual X display, through CTest.
#
#   windows/test.sh [--no-build] [ctest options, e.g. -R tst_batch]
#
# --no-build runs what windows/build.sh --tests built last (.ci/run builds it
# beside the Linux suite). A test that fails is run once more (see below).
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

build=1
ctest_options=()
for arg in "$@"; do
    case "$arg" in
    --no-build) build=0 ;;
    *) ctest_options+=("$arg") ;;
    esac
done
[ "$build" = 1 ] && timed "tool chain and build" "$ROOT/windows/build.sh" --tests

ensure_packages $WIN_TEST_PACKAGES
ensure_locale ru_RU

XVFB_DENSITIES=96
trap 'stop_wine; stop_cups; stop_xvfb' EXIT
start_xvfb
# The native print test prints through Wine's spooler to a cups-pdf queue of
# CUPS, as ./test does on Linux. Wine takes the CUPS queues into its prefix
# (a queue added after the prefix was made too) in the first program of a
# Wine session that loads winspool, and in no other while that program runs:
# the queue has to be there before prepare_wine starts the session.
start_cups || echo "WARNING: CUPS could not be started; the native print test will fail." >&2
export DISPLAY="${ARTNUM_TEST_DISPLAYS#96=}"
# The users' locale: Russian texts, and the code pages of a Russian Windows.
export LANG=ru_RU.UTF-8
unset LC_ALL
# The tests lay out texts with the font engine the programs choose.
export WINEQT_QPA_PLATFORM="windows:fontengine=freetype"
# Wine finds the Unix side's fonts through fontconfig: the same fonts as the
# Linux tests, whatever else is installed (each test has it from CTest too).
export FONTCONFIG_FILE="$ROOT/tests/fonts.conf"
timed "Wine prefix" prepare_wine

cd "$ROOT/build-windows"
# CTest writes the log of failed tests only when a test fails.
rm -f Testing/Temporary/LastTestsFailed.log
status=0
timed "tests under Wine" ctest --output-on-failure -j "$(nproc)" "${ctest_options[@]}" || status=$?
[ "$status" = 0 ] || "$ROOT/windows/rerun-failed.sh" || status=$?
exit "$status"
