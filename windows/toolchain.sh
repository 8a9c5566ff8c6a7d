#!/usr/bin/env bash
# Makes the Windows tool chain of the project: Debian's MinGW-w64 cross
# compiler and Wine, a static Qt for win32-g++ built from Debian's own qtbase
# source, and the libraries the program and the Windows tests need (FreeType,
# poppler-qt5, zint, zlib and libxlsxwriter, from Debian's sources too),
# cross-built against that Qt.
#
# What it builds goes into a cache outside the work tree, one folder per
# version and configure line, so that every later build on this machine (a
# later session, CI) reuses it. Each step's time goes to stderr, its output
# to the log in the cache; a failure names the step.
#
#   windows/toolchain.sh            install what is missing, build what is not cached
#   ARTNUM_WINDOWS_CACHE=DIR        where the cache lives (default /var/cache/artnum-windows)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$ROOT/scripts/common.sh"
. "$ROOT/windows/common.sh"

QT_CONFIGURE=(-xplatform win32-g++ -device-option CROSS_COMPILE=x86_64-w64-mingw32-
    -opensource -confirm-license -release -static -static-runtime
    -nomake examples -nomake tests
    -no-opengl -no-dbus -no-icu -no-openssl -no-fontconfig
    -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-freetype -qt-harfbuzz
    -no-feature-network -no-feature-sql -no-feature-tabletevent)

SRC_LISTS="$WIN_CACHE/apt-source"

step() {
    local name="$1"; shift
    local started=$SECONDS
    log "step '$name' started"
    if ! "$@" >>"$WIN_LOG" 2>&1; then
        log "step '$name' FAILED after $((SECONDS - started)) s; see $WIN_LOG"
        exit 1
    fi
    log "step '$name' done in $((SECONDS - started)) s"
}

log() { echo "[windows toolchain] $*" | tee -a "$WIN_LOG" >&2; }

use_posix_threads() {
    # Qt's cross build calls the compiler by its name without a suffix; the
    # posix thread model is the one that has std::thread and std::mutex.
    as_root update-alternatives --set x86_64-w64-mingw32-gcc /usr/bin/x86_64-w64-mingw32-gcc-posix
    as_root update-alternatives --set x86_64-w64-mingw32-g++ /usr/bin/x86_64-w64-mingw32-g++-posix
}

# Fetches a Debian source package into $2 with its own package lists, so that
# the machine's binary package lists stay as they are.
fetch_debian_source() {
    local package="$1" into="$2"
    mkdir -p "$SRC_LISTS/lists/partial" "$into"
    if [ ! -f "$SRC_LISTS/sources.list" ]; then
        local suite
        suite="$(. /etc/os-release && echo "$VERSION_CODENAME")"
        printf 'deb-src http://deb.debian.org/debian %s main\ndeb-src http://deb.debian.org/debian %s-updates main\ndeb-src http://deb.debian.org/debian-security %s-security main\n' \
            "$suite" "$suite" "$suite" >"$SRC_LISTS/sources.list"
    fi
    local apt_opts=(-o "Dir::Etc::SourceList=$SRC_LISTS/sources.list" -o Dir::Etc::SourceParts=/dev/null
                    -o "Dir::State::Lists=$SRC_LISTS/lists")
    apt-get "${apt_opts[@]}" update
    (cd "$into" && apt-get "${apt_opts[@]}" source --download-only "$package")
}

# Unpacks an upstream tarball and applies the patches Debian took from
# upstream (the part of debian/patches/series before the Debian-specific ones).
unpack_with_upstream_patches() {
    local from="$1" into="$2"
    rm -rf "$into" && mkdir -p "$into"
    tar -xf "$from"/*.orig.tar.* -C "$into" --strip-components=1
    tar -xf "$from"/*.debian.tar.* -C "$into"
    local patch
    if [ -f "$into/debian/patches/series" ]; then
        sed -n '1,/^# Debian specific/p' "$into/debian/patches/series" | grep -v '^#' | grep . |
            while read -r patch _; do
                patch -d "$into" -p1 --forward <"$into/debian/patches/$patch"
            done
    fi
}

# An interrupted build (a session or a CI run that ended) goes on where it
# stopped the next time.
build_qt() {
    local work="$QT_PREFIX.work"
    if [ ! -f "$work/configured" ]; then
        rm -rf "$work" && mkdir -p "$work"
        fetch_debian_source qtbase-opensource-src "$work/deb"
        unpack_with_upstream_patches "$work/deb" "$work/src"
        mkdir -p "$work/build"
        (cd "$work/build" && "$work/src/configure" -prefix "$QT_PREFIX" "${QT_CONFIGURE[@]}")
        touch "$work/configured"
    fi
    make -C "$work/build" -j "$(nproc)"
    rm -rf "$QT_PREFIX"
    make -C "$work/build" install
    touch "$QT_PREFIX/.complete"
    rm -rf "$work"
}

mingw_cmake() {
    cmake -DCMAKE_TOOLCHAIN_FILE="$ROOT/windows/mingw-w64.cmake" -DARTNUM_QT_PREFIX="$QT_PREFIX" -DARTNUM_DEPS_PREFIX="$DEPS_PREFIX" \
          -DCMAKE_PREFIX_PATH="$QT_PREFIX;$DEPS_PREFIX" -DCMAKE_INSTALL_PREFIX="$DEPS_PREFIX" \
          -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF "$@"
}

build_freetype() {
    local work="$WIN_CACHE/work/freetype"
    rm -rf "$work" && mkdir -p "$work"
    fetch_debian_source freetype "$work/deb"
    # Debian's freetype source nests the real tarball in its orig tarball.
    unpack_with_upstream_patches "$work/deb" "$work/src"
    local inner
    inner="$(ls "$work"/src/freetype-*.tar.* 2>/dev/null | head -1 || true)"
    if [ -n "$inner" ]; then
        mkdir -p "$work/ft" && tar -xf "$inner" -C "$work/ft" --strip-components=1
    else
        ln -s "$work/src" "$work/ft"
    fi
    mingw_cmake -S "$work/ft" -B "$work/build" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
        -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
    cmake --build "$work/build" -j "$(nproc)"
    cmake --install "$work/build"
    rm -rf "$work"
}

build_poppler() {
    local work="$WIN_CACHE/work/poppler"
    rm -rf "$work" && mkdir -p "$work"
    fetch_debian_source poppler "$work/deb"
    unpack_with_upstream_patches "$work/deb" "$work/src"
    mingw_cmake -S "$work/src" -B "$work/build" \
        -DENABLE_UTILS=OFF -DENABLE_CPP=OFF -DENABLE_GLIB=OFF -DENABLE_QT6=OFF -DENABLE_QT5=ON \
        -DBUILD_QT5_TESTS=OFF -DBUILD_GTK_TESTS=OFF -DBUILD_CPP_TESTS=OFF -DBUILD_MANUAL_TESTS=OFF \
        -DENABLE_BOOST=OFF -DENABLE_LCMS=OFF -DENABLE_QT6=OFF -DENABLE_LIBCURL=OFF -DENABLE_LIBOPENJPEG=none \
        -DENABLE_DCTDECODER=none -DENABLE_NSS3=OFF -DENABLE_GPGME=OFF -DENABLE_LIBTIFF=OFF \
        -DENABLE_ZLIB=OFF -DENABLE_ZLIB_UNCOMPRESS=OFF -DWITH_Cairo=OFF -DWITH_NSS3=OFF \
        -DWITH_JPEG=OFF -DWITH_PNG=OFF -DWITH_TIFF=OFF -DRUN_GPERF_IF_PRESENT=OFF \
        -DFREETYPE_INCLUDE_DIRS="$DEPS_PREFIX/include/freetype2" \
        -DFREETYPE_LIBRARY="$DEPS_PREFIX/lib/libfreetype.a"
    cmake --build "$work/build" -j "$(nproc)"
    cmake --install "$work/build"
    rm -rf "$work"
}

# libxlsxwriter writes the journal's .xlsx workbook. Its zlib is the one the
# static Qt carries in Qt Core (with prefixed names, z_…): a zlib of its own
# would clash with the zlib functions FreeType carries.
build_libxlsxwriter() {
    local work="$WIN_CACHE/work/libxlsxwriter"
    rm -rf "$work" && mkdir -p "$work"
    fetch_debian_source libxlsxwriter "$work/deb"
    unpack_with_upstream_patches "$work/deb" "$work/src"
    mingw_cmake -S "$work/src" -B "$work/build" -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF \
        -DCMAKE_C_FLAGS="-I$QT_PREFIX/include -I$QT_PREFIX/include/QtCore" \
        -DZLIB_INCLUDE_DIR="$QT_PREFIX/include/QtZlib" -DZLIB_LIBRARY="$QT_PREFIX/lib/libQt5Core.a"
    cmake --build "$work/build" -j "$(nproc)"
    cmake --install "$work/build"
    rm -rf "$work"
}

# The barcode library, as a static library without its PNG output, its Qt
# widget and its command-line program: the program draws the codes itself.
build_zint() {
    local work="$WIN_CACHE/work/zint"
    rm -rf "$work" && mkdir -p "$work"
    fetch_debian_source zint "$work/deb"
    unpack_with_upstream_patches "$work/deb" "$work/src"
    mingw_cmake -S "$work/src" -B "$work/build" -DZINT_SHARED=OFF -DZINT_STATIC=ON \
        -DZINT_USE_PNG=OFF -DZINT_USE_QT=OFF -DZINT_FRONTEND=OFF -DZINT_TEST=OFF
    cmake --build "$work/build" -j "$(nproc)"
    cmake --install "$work/build"
    rm -rf "$work"
}

main() {
    mkdir -p "$WIN_CACHE"
    : >"$WIN_LOG"
    local started=$SECONDS
    step "install the cross compiler and Wine" ensure_packages $WIN_PACKAGES
    step "posix thread model for MinGW" use_posix_threads
    if [ -f "$QT_PREFIX/.complete" ]; then
        log "static Qt cached in $QT_PREFIX"
    else
        step "static Qt $QT_VERSION for win32-g++ (about half an hour on 2 cores)" build_qt
    fi
    if [ -f "$DEPS_PREFIX/.complete" ]; then
        log "FreeType, poppler-qt5, libxlsxwriter and zint cached in $DEPS_PREFIX"
    else
        rm -rf "$DEPS_PREFIX"
        step "FreeType for Windows" build_freetype
        step "poppler-qt5 for Windows" build_poppler
        step "libxlsxwriter for Windows" build_libxlsxwriter
        step "zint for Windows" build_zint
        touch "$DEPS_PREFIX/.complete"
    fi
    log "tool chain ready in $((SECONDS - started)) s"
}

main "$@"
