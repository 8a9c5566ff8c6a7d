# Shared by the Windows scripts: a Wine of its own for the project's runs,
# quiet, without the Mono and Gecko installers, at a given density.
WINE_PREFIX_DIR="${ARTNUM_WINEPREFIX:-$WIN_CACHE/wineprefix}"

prepare_wine() {
    export WINEPREFIX="$WINE_PREFIX_DIR"
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml="
    # Wine hands Windows programs no QT_* variable of the Unix side; a
    # WINEQT_ one arrives without its prefix. QtTest then writes to stderr
    # instead of the debugger channel.
    export WINEQT_FORCE_STDERR_LOGGING=1
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        wineboot --init >/dev/null 2>&1
        wineserver -w
    fi
    # Wine's own services start with the first program and outlive it. Were
    # that program a test, they would hold its output open and CTest would
    # wait for them until the test's timeout: they are started here instead,
    # with a server that stays until stop_wine.
    wineserver -p >/dev/null 2>&1
    install_windows_fonts
    unmanaged_windows
    wine cmd /c exit >/dev/null 2>&1 </dev/null
}

# Symbol and Wingdings, symbol fonts that every Windows has. Wine keeps its
# copies in its own data folder, where Qt does not look for font files: they
# are put in the prefix's Fonts folder and registered there, once.
install_windows_fonts() {
    local fonts="$WINEPREFIX/drive_c/windows/Fonts" entry file name
    mkdir -p "$fonts"
    for entry in symbol.ttf:Symbol wingding.ttf:Wingdings; do
        file="${entry%%:*}"
        name="${entry#*:}"
        [ -f "$fonts/$file" ] && continue
        wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts' \
            /v "$name (TrueType)" /t REG_SZ /d "$file" /f >/dev/null 2>&1 </dev/null &&
            cp "/usr/share/wine/fonts/$file" "$fonts/$file"
    done
}

# Wine leaves the windows to a window manager unless told otherwise, and on
# hiding one waits up to 2 s for a manager the virtual display does not have:
# it places and activates the windows itself.
unmanaged_windows() {
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
        >/dev/null 2>&1 </dev/null
}

stop_wine() {
    wineserver -k >/dev/null 2>&1 || true
}

# The density Windows programs see: Wine's own setting, not the X server's.
set_wine_dpi() {
    local dpi="$1"
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    wineserver -w
}
