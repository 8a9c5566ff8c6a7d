#!/bin/sh
# A folder nobody may write, for the Windows suite's tests of such a working
# folder: FOLDER/view shows the files of FOLDER/files read-only. The tests run
# as root, whom permissions do not stop, and Wine's server, which opens the
# files for them, is no child of a test: so the view is a read-only bind
# mount, made before the tests and undone after them (CTest's fixture).
#
#   windows/readonly-folder.sh mount|unmount FOLDER
set -eu
files="$2/files"
view="$2/view"
case "$1" in
mount)
    mkdir -p "$files" "$view"
    # One left behind by a run that was killed.
    if mountpoint -q "$view"; then umount "$view"; fi
    mount --bind "$files" "$view"
    mount -o remount,bind,ro "$view"
    ;;
unmount)
    if mountpoint -q "$view"; then umount "$view"; fi
    ;;
*)
    echo "usage: $0 mount|unmount FOLDER" >&2
    exit 2
    ;;
esac
