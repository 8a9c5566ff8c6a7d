# Shared by the Windows scripts: where the cached tool chain lives. The key of
# each folder is the version and a hash of how it is built, so that a change
# to either builds a new one beside the old.
WIN_CACHE="${ARTNUM_WINDOWS_CACHE:-/var/cache/artnum-windows}"
WIN_LOG="$WIN_CACHE/toolchain.log"
QT_VERSION=5.15.8
win_key() { sha256sum "$ROOT/windows/toolchain.sh" | cut -c1-12; }
QT_PREFIX="$WIN_CACHE/qt-$QT_VERSION-$(sed -n '/^QT_CONFIGURE=/,/)$/p' "$ROOT/windows/toolchain.sh" | sha256sum | cut -c1-12)"
DEPS_PREFIX="$QT_PREFIX-deps-$(sed -n '/^build_freetype()/,/^main()/p' "$ROOT/windows/toolchain.sh" | sha256sum | cut -c1-12)"
