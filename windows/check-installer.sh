#!/usr/bin/env bash
# The installer as a user meets it, under a Wine of its own (a fresh prefix,
# its own virtual display, "Документы" a folder of the prefix and not the
# machine's home): artnum-<version>-setup.exe made by CPack and installed
# silently, first for the current user as a user without administrator
# rights installs it, then for all users as an administrator does. Each time
# its "Apps & features" entry and Start-menu shortcuts are read back, the
# program started from its shortcut saves a profile into «Документы\Листомер»
# (created by its first start), and the silent uninstall removes the program
# and keeps the user's files. The first time the program also prints
# print.pdf and writes the journal there, and the installed batch printer
# continues that numbering.
#
#   check-installer.sh WINDOWS_BUILD_DIR VERSION
set -euo pipefail
build="$1" version="$2"
here="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$here/.." && pwd)"
. "$ROOT/scripts/xvfb.sh"
work="$(mktemp -d)"

# DEBUG_SHOT=FILE.png keeps a screenshot of the display at a failure.
fail() {
    echo "FAIL $*" >&2
    [ -n "${DEBUG_SHOT:-}" ] && import -window root "$DEBUG_SHOT"
    exit 1
}

# A Russian Windows: its code pages (the registry tool prints cp866).
export LANG=ru_RU.UTF-8
unset LC_ALL
export WINEPREFIX="$work/prefix" WINEDEBUG=-all
# No Mono or Gecko installers, and no menu entries of the machine's desktop
# made from the Start menu.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
XVFB_DENSITIES=96
start_xvfb
export DISPLAY="${ARTNUM_TEST_DISPLAYS#96=}"

(cd "$build" && cpack -G NSIS -B "$work/package" >/dev/null)
setup="$work/package/artnum-$version-setup.exe"
[ -f "$setup" ] || fail "cpack made no $(basename "$setup")"

# wine_path VARIABLE: a folder of the Windows user, as Windows names it.
wine_path() { wine cmd /c "echo %$1%" </dev/null 2>/dev/null | tr -d '\r'; }
unix_path() { winepath -u "$1" 2>/dev/null; }
# lnk_field FILE KEY: one field of a shortcut.
lnk_field() { python3 "$here/read-shortcut.py" "$1" | sed -n "s/^$2=//p"; }
# reg_value KEY NAME: a registry value as text (reg prints the OEM code page).
reg_value() {
    wine reg query "$1" /v "$2" </dev/null 2>/dev/null | iconv -f cp866 -t utf-8 | tr -d '\r' |
        sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
wait_for() {
    local _
    for _ in $(seq 1 120); do
        "$@" && return 0
        sleep 0.5
    done
    return 1
}
# window_ready TITLE_REGEX: a window of that title is mapped and has the
# keyboard; its id in `window`. Under load, a name typed as soon as the
# window was listed was once lost: input waits for both.
window_ready() {
    window="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)"
    [ -n "$window" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]
}
files_written() {
    local file
    for file in "$@"; do [ -s "$file" ] || return 1; done
}
has_profile() { grep -qx "\\[$1\\]" "$work_dir/profiles.conf" 2>/dev/null; }
gone() { [ ! -e "$1" ]; }

wineboot --init >/dev/null 2>&1
# As in the suite: Wine places the windows itself and draws their frames.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f </dev/null >/dev/null 2>&1
wineserver -w
profile_win="$(wine_path USERPROFILE)"
profile_dir="$(unix_path "$profile_win")"
[ -d "$profile_dir" ] || fail "no user folder in the fresh Wine prefix"
rm -f "$profile_dir/Documents" && mkdir "$profile_dir/Documents"
work_win="$profile_win\\Documents\\Листомер"
work_dir="$profile_dir/Documents/Листомер"
mkdir "$work/elsewhere"

# install MODE: the silent install for `current` user or for `all` users, and
# where it went: instdir_win, instdir, menu, uninstall_key, workdir_win (the
# shortcuts' working folder).
install() {
    local mode="$1" listed page
    if [ "$mode" = current ]; then
        # Wine's user is an administrator; /CurrentUser installs as a user
        # without administrator rights does.
        wine "$setup" /S /CurrentUser </dev/null >/dev/null 2>&1 || fail "the silent install failed"
        instdir_win="$(wine_path LOCALAPPDATA)\\Programs\\Листомер"
        menu="$(unix_path "$(wine_path APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs\\Листомер")"
        uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\artnum'
        workdir_win="$work_win"
    else
        wine "$setup" /S </dev/null >/dev/null 2>&1 || fail "the silent install failed"
        instdir_win="$(wine_path ProgramW6432)\\Листомер"
        menu="$(unix_path "$(wine_path ProgramData)\\Microsoft\\Windows\\Start Menu\\Programs\\Листомер")"
        uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\artnum'
        # A shortcut of all users has no one user's documents to name: the
        # program finds each user's folder itself.
        workdir_win="$instdir_win"
    fi
    instdir="$(unix_path "$instdir_win")"
    [ -d "$instdir" ] || fail "nothing installed into $instdir_win"
    listed="$(cd "$instdir" && LC_ALL=C ls | tr '\n' ' ')"
    [ "$listed" = "artnum-batch.exe artnum.exe artnum.ini guide uninstall.exe " ] ||
        fail "the install folder holds: $listed"
    for page in guide.html guide.pdf; do
        [ -s "$instdir/guide/$page" ] || fail "no guide/$page installed"
    done
    echo "ok   installed for $mode user(s) into $instdir_win"
}

check_apps_entry() {
    local value
    [ "$(reg_value "$uninstall_key" DisplayName)" = "Листомер" ] || fail "Apps & features: no name"
    value="$(reg_value "$uninstall_key" DisplayVersion)"
    [ "$value" = "$version" ] || fail "Apps & features: version «$value», not $version"
    value="$(reg_value "$uninstall_key" DisplayIcon)"
    [ "$value" = "$instdir_win\\artnum.exe,0" ] || fail "Apps & features: icon «$value»"
    value="$(reg_value "$uninstall_key" QuietUninstallString)"
    [ "$value" = "\"$instdir_win\\uninstall.exe\" /S" ] || fail "Apps & features: uninstall «$value»"
    echo "ok   Apps & features ($uninstall_key) lists Листомер $version with the program's icon"
}

check_shortcuts() {
    local check lnk target
    for check in "Листомер|artnum.exe" "Руководство оператора|guide\\guide.html"; do
        lnk="$menu/${check%%|*}.lnk"
        target="$instdir_win\\${check#*|}"
        [ -f "$lnk" ] || fail "no shortcut $lnk"
        [ "$(lnk_field "$lnk" target)" = "$target" ] ||
            fail "$(basename "$lnk") starts «$(lnk_field "$lnk" target)», not «$target»"
        [ "$(lnk_field "$lnk" workdir)" = "$workdir_win" ] ||
            fail "$(basename "$lnk") works in «$(lnk_field "$lnk" workdir)», not «$workdir_win»"
    done
    echo "ok   the Start menu's Листомер and guide start $instdir_win\\… in $workdir_win"
}

# The form's places at 96 dpi, in the window Wine draws with its title bar.
click() {
    local x y
    case "$1" in
    profile-name) x=386 y=54 ;;
    save-profile) x=514 y=54 ;;
    pdf) x=477 y=125 ;;
    print) x=222 y=512 ;;
    esac
    xdotool mousemove --window "$form" "$x" "$y" click 1
}

# start_from_shortcut: the program as the Start menu starts it, with the
# launching process elsewhere.
start_from_shortcut() {
    (cd "$work/elsewhere" && wine start "$(winepath -w "$menu/Листомер.lnk")" </dev/null >/dev/null 2>&1)
    wait_for window_ready '^ Листомер$' || fail "the program's window did not open from its shortcut"
    form="$window"
}

save_profile() {
    click profile-name
    xdotool type --delay 50 "$1"
    click save-profile
    wait_for has_profile "$1" || fail "the profile $1 was not saved in $work_win"
}

no_stray_files() {
    local folder stray
    for folder in "$instdir" "$work/elsewhere"; do
        stray="$(cd "$folder" && ls -d profiles.conf journal.csv print.pdf 2>/dev/null || true)"
        [ -z "$stray" ] || fail "the program wrote $stray into $folder"
    done
}

print_to_pdf() {
    click pdf
    click print
    wait_for window_ready '^Печать\.\.\.$' || fail "no «Начать печать?» after «Печать»"
    xdotool key --window "$window" Return
    wait_for files_written "$work_dir/print.pdf" "$work_dir/journal.csv" ||
        fail "the program printed no print.pdf and journal.csv into $work_win"
    grep -q 'Листомер\\print\.pdf' "$work_dir/journal.csv" || fail "the journal names another file"
}

batch_continues() {
    local numbers
    (cd "$work_dir" && wine "$instdir_win\\artnum-batch.exe" --profile Test --continue --sheets 2 \
        --pdf batch.pdf </dev/null >/dev/null 2>&1) || fail "the installed artnum-batch.exe failed"
    numbers="$(pdftotext "$work_dir/batch.pdf" - | tr -s '\n\f' ' ')"
    [ "$numbers" = "2 3 " ] || fail "the batch printer printed «$numbers», not the numbers after 1"
    # Every run reserves its numbers in a line of its own and ends in another.
    [ "$(grep -c ';готово' "$work_dir/journal.csv")" = 2 ] || fail "the batch run is not in the journal"
    echo "ok   the installed artnum-batch.exe continues the numbering of $work_win"
}

uninstall() {
    local kept
    kept="$(cd "$work_dir" && sha256sum profiles.conf journal.csv)"
    wine "$instdir_win\\uninstall.exe" /S </dev/null >/dev/null 2>&1 || fail "the silent uninstall failed"
    # The uninstaller runs on from a copy of itself and removes its folder last.
    wait_for gone "$instdir" || fail "the uninstall left $instdir: $(ls "$instdir" | tr '\n' ' ')"
    [ ! -e "$menu" ] || fail "the uninstall left the Start-menu folder"
    wine reg query "$uninstall_key" </dev/null >/dev/null 2>&1 && fail "the uninstall left $uninstall_key"
    [ "$(cd "$work_dir" && sha256sum profiles.conf journal.csv)" = "$kept" ] ||
        fail "the uninstall changed the user's profiles.conf or journal.csv"
    echo "ok   the silent uninstall removes the program and keeps profiles.conf and journal.csv"
}

# For the current user. The first start makes the folder (the installer
# made it too; a user may have removed it since).
install current
check_apps_entry
check_shortcuts
rm -rf "$work_dir"
start_from_shortcut
[ -d "$work_dir" ] || fail "the program did not create $work_win"
save_profile Test
print_to_pdf
no_stray_files
echo "ok   the program from the Start menu keeps profiles.conf, journal.csv and print.pdf in $work_win"
wineserver -k
batch_continues
uninstall

# For all users, over the files the first install left.
install all
check_apps_entry
check_shortcuts
start_from_shortcut
save_profile Shared
has_profile Test || fail "the program of all users lost the user's profile Test"
no_stray_files
echo "ok   the program of all users keeps its files in the user's $work_win"
wineserver -k
uninstall
