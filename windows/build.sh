#!/usr/bin/env bash
# Cross-builds artnum.exe, artnum-batch.exe and (with --tests) the Windows test
# suite into build-windows/, with the tool chain of windows/toolchain.sh
# (built once, then taken from its cache).
#
#   windows/build.sh [--tests]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$ROOT/scripts/common.sh"
. "$ROOT/windows/common.sh"

testing=OFF
for arg in "$@"; do
    case "$arg" in
    --tests) testing=ON ;;
    *) echo "usage: windows/build.sh [--tests]" >&2; exit 2 ;;
    esac
done

"$ROOT/windows/toolchain.sh"
started=$SECONDS
use_compile_cache
# The guide is rendered by a makeguide built for this machine, so that the
# Windows build needs no Wine; the guide's HTML and PDF are the same on both.
cmake -S "$ROOT" -B "$ROOT/build-host-tools" -DBUILD_TESTING=OFF "${COMPILE_CACHE_FLAGS[@]}" >/dev/null
cmake --build "$ROOT/build-host-tools" --target makeguide -j "$(nproc)"
cmake -S "$ROOT" -B "$ROOT/build-windows" \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/windows/mingw-w64.cmake" \
    -DARTNUM_QT_PREFIX="$QT_PREFIX" -DARTNUM_DEPS_PREFIX="$DEPS_PREFIX" \
    -DARTNUM_HOST_MAKEGUIDE="$ROOT/build-host-tools/docs/guide/makeguide" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING="$testing" -DARTNUM_WERROR=OFF \
    "${COMPILE_CACHE_FLAGS[@]}" >/dev/null
cmake --build "$ROOT/build-windows" -j "$(nproc)"
echo "[windows build] artnum.exe and artnum-batch.exe built in $((SECONDS - started)) s" >&2
