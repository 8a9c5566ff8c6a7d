# Shared by the Windows scripts: where the cached tool chain lives. The key of
# each folder is the version and a hash of how it is built, so that a change
# to either builds a new one beside the old.
WIN_CACHE="${ARTNUM_WINDOWS_CACHE:-/var/cache/artnum-windows}"
WIN_LOG="$WIN_CACHE/toolchain.log"
QT_VERSION=5.15.8
win_key() { sha256sum "$ROOT/windows/toolchain.sh" | cut -c1-12; }
QT_PREFIX="$WIN_CACHE/qt-$QT_VERSION-$(sed -n '/^QT_CONFIGURE=/,/)$/p' "$ROOT/windows/toolchain.sh" | sha256sum | cut -c1-12)"
DEPS_PREFIX="$QT_PREFIX-deps-$(sed -n '/^build_freetype()/,/^main()/p' "$ROOT/windows/toolchain.sh" | sha256sum | cut -c1-12)"

# What the tool chain is built with (and the installer, by makensis), and
# what the suite under Wine reads the built files, the zip and the installed
# program with (xdotool clicks the installed program's form).
WIN_PACKAGES="g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
mingw-w64-tools wine wine64 fonts-wine dpkg-dev xz-utils python3 perl cmake make g++ pkg-config
nsis"
WIN_TEST_PACKAGES="icoutils poppler-utils unzip x11-utils xvfb python3 locales
cups cups-client printer-driver-cups-pdf xdotool nsis"
