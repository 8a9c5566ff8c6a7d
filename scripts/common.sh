# Shared by ./run and ./test: install missing Debian packages and build.

RUNTIME_PACKAGES="cmake make g++ pkg-config qtbase5-dev qtbase5-dev-tools libcups2-dev libpoppler-qt5-dev
fonts-dejavu-core fonts-liberation
qttranslations5-l10n"
TEST_PACKAGES="libpoppler-qt5-dev poppler-utils cups cups-client cups-bsd printer-driver-cups-pdf
binutils-mingw-w64-x86-64 xvfb xauth imagemagick valgrind
file dpkg-dev lintian desktop-file-utils locales
fonts-dejavu-extra fonts-urw-base35 fonts-droid-fallback fontconfig python3 python3-fonttools
clang-format git"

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

# build_project TESTING [WERROR]: the tests' build treats warnings as errors,
# a user's build does not (the setting is stated each time: both share build/).
build_project() {
    local testing="$1" werror="${2:-OFF}"
    cmake -S "$ROOT" -B "$ROOT/build" -DBUILD_TESTING="$testing" -DARTNUM_WERROR="$werror" >/dev/null
    cmake --build "$ROOT/build" -j "$(nproc)"
}
