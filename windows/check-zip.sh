#!/usr/bin/env bash
# The portable zip as a user gets it: made by CPack, unpacked into a fresh
# folder, its programs started from there under Wine. The dialog's window
# must open, and the batch printer must print the same PDF (texts and word
# boxes) as the Linux build prints from the same profile.
#
#   check-zip.sh WINDOWS_BUILD_DIR LINUX_ARTNUM_BATCH PROFILES_FILE
set -euo pipefail
build="$1" linux_batch="$2" profiles="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL $*" >&2; exit 1; }

(cd "$build" && cpack -G ZIP -B "$work/package" >/dev/null)
zip="$(ls "$work"/package/artnum-*-windows-x64.zip)"
unzip -q "$zip" -d "$work/unpacked"
folder="$(ls -d "$work"/unpacked/artnum-*-windows-x64)"
listed="$(cd "$folder" && LC_ALL=C ls | LC_ALL=C sort | tr '\n' ' ')"
[ "$listed" = "README.txt artnum-batch.exe artnum.exe guide " ] || fail "the zip holds: $listed"
for page in guide.html guide.pdf; do
    [ -s "$folder/guide/$page" ] || fail "the zip has no guide/$page"
done
echo "ok   the zip holds artnum.exe, artnum-batch.exe, README.txt and the guide"

cp "$profiles" "$folder/profiles.conf"
cp "$profiles" "$work/profiles.conf"
(cd "$folder" && wine ./artnum-batch.exe --profile Defaults --sheets 3 --pdf out.pdf) 2>/dev/null ||
    fail "artnum-batch.exe from the zip failed"
(cd "$work" && "$linux_batch" --profile Defaults --sheets 3 --pdf linux.pdf) 2>/dev/null ||
    fail "the Linux artnum-batch failed"
words() { pdftotext -bbox "$1" - | grep '<word'; }
[ -n "$(words "$folder/out.pdf")" ] || fail "no words in the PDF from the zip"
diff <(words "$folder/out.pdf") <(words "$work/linux.pdf") >&2 ||
    fail "the PDF from the zip differs from the Linux one"
echo "ok   the zip's artnum-batch.exe prints the Linux build's PDF"

(cd "$folder" && exec wine ./artnum.exe) >/dev/null 2>&1 &
program=$!
opened=""
for _ in $(seq 1 60); do
    if xwininfo -root -tree 2>/dev/null | grep -q 'Листомер'; then
        opened=1
        break
    fi
    sleep 0.5
done
kill "$program" 2>/dev/null || true
[ -n "$opened" ] || fail "the window of artnum.exe from the zip did not open"
echo "ok   artnum.exe from the zip opens its window"
