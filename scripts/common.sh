# Shared by ./run and ./test: install missing Debian packages and build.

RUNTIME_PACKAGES="cmake make g++ pkg-config ccache qtbase5-dev qtbase5-dev-tools libcups2-dev libpoppler-qt5-dev libxlsxwriter-dev
libzint-dev libqpdf-dev
fonts-dejavu-core fonts-liberation
qttranslations5-l10n"
TEST_PACKAGES="libpoppler-qt5-dev poppler-utils cups cups-client cups-bsd printer-driver-cups-pdf
binutils-mingw-w64-x86-64 xvfb xauth imagemagick valgrind
file dpkg-dev lintian desktop-file-utils locales
fonts-dejavu-extra fonts-urw-base35 fonts-droid-fallback fontconfig python3 python3-fonttools
clang-format git clang libclang-rt-14-dev stress libreoffice-calc-nogui zbar-tools dmtx-utils"

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

ensure_packages() {
    local missing=""
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing="$missing $pkg"
        fi
    done
    if [ -n "$missing" ]; then
        echo "Installing:$missing"
        as_root apt-get update -qq
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
    fi
}

# Builds a locale's definition unless the system has it already; the form
# tests run under ru_RU.UTF-8 too.
ensure_locale() {
    local language="$1" # e.g. ru_RU
    if ! locale -a 2>/dev/null | grep -qx "$language.utf8"; then
        echo "Generating the locale $language.UTF-8"
        as_root localedef -i "$language" -f UTF-8 "$language.UTF-8"
    fi
}

# Every tracked C++ file in the format of .clang-format; names those that are
# not (`clang-format -i FILE` mends them).
check_format() {
    local files
    files=$(git -C "$ROOT" ls-files '*.cpp' '*.h')
    if ! (cd "$ROOT" && clang-format --dry-run --Werror $files); then
        echo "FAILED: C++ files off the format of .clang-format (see above)." >&2
        return 1
    fi
}

# Compiles are cached on this machine (ccache), outside the work tree, so that
# a later build, in this clone or in a fresh one elsewhere, compiles only what
# changed: paths below the clone are hashed relative to it, and the folder a
# compile runs in is not hashed. The gcc, clang and MinGW builds share it.
COMPILE_CACHE_FLAGS=()
use_compile_cache() {
    command -v ccache >/dev/null || return 0
    local dir="${ARTNUM_CCACHE_DIR:-/var/cache/artnum-ccache}"
    if ! mkdir -p "$dir" 2>/dev/null || [ ! -w "$dir" ]; then
        dir="${XDG_CACHE_HOME:-$HOME/.cache}/artnum-ccache"
        mkdir -p "$dir"
    fi
    export CCACHE_DIR="$dir" CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=8G
    COMPILE_CACHE_FLAGS=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
}

# build_project TESTING [WERROR]: the tests' build treats warnings as errors,
# a user's build does not (the setting is stated each time: both share build/).
build_project() {
    local testing="$1" werror="${2:-OFF}"
    use_compile_cache
    cmake -S "$ROOT" -B "$ROOT/build" -DBUILD_TESTING="$testing" -DARTNUM_WERROR="$werror" \
        "${COMPILE_CACHE_FLAGS[@]}" >/dev/null
    cmake --build "$ROOT/build" -j "$(nproc)"
}

# The build with AddressSanitizer and UndefinedBehaviorSanitizer (clang), its
# readers' libraries with libFuzzer's coverage: scripts/sanitizers.sh and
# fuzz/run. Every finding ends the program that made it and is written to a
# file of its own under the build's sanitizer-reports/.
SANITIZE_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
configure_sanitizer_build() {
    local build="$1"
    use_compile_cache
    cmake -S "$ROOT" -B "$build" -DBUILD_TESTING=ON -DARTNUM_WERROR=ON -DARTNUM_FUZZ=ON \
        "${COMPILE_CACHE_FLAGS[@]}" \
        -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Sanitize \
        -DCMAKE_CXX_FLAGS_SANITIZE="-O1 -gline-tables-only $SANITIZE_FLAGS" \
        -DCMAKE_EXE_LINKER_FLAGS_SANITIZE="$SANITIZE_FLAGS" >/dev/null
    local reports="$build/sanitizer-reports"
    mkdir -p "$reports"
    SANITIZER_REPORTS="$reports"
    local asan="abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
    SANITIZER_LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
    # The tests: each report in a file of its own. Qt is built without frame
    # pointers: the full unwind of every allocation lets a leak's stack reach
    # the library it comes from (lsan.supp); ten frames reach it, and cost
    # less than the whole stack.
    SANITIZER_ASAN_OPTIONS="$asan:log_path=$reports/report:fast_unwind_on_malloc=0:malloc_context_size=10"
    SANITIZER_UBSAN_OPTIONS="abort_on_error=1:print_stacktrace=1:log_path=$reports/report"
    # The fuzzers report in their log. They keep their application for the
    # whole run, so nothing of Qt's leaks at its end; the quick unwind and a
    # smaller quarantine of freed memory keep inputs fast and the memory
    # within the fuzzer's limit.
    FUZZ_ASAN_OPTIONS="$asan:quarantine_size_mb=32"
    FUZZ_UBSAN_OPTIONS="abort_on_error=1:print_stacktrace=1"
}
