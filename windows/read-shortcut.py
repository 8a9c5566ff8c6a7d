#!/usr/bin/env python3
"""Prints what a Windows shortcut (.lnk) says, one "key=value" line each:
target, workdir, arguments, icon, description (the keys it has).

    read-shortcut.py FILE.lnk [ANSI_CODE_PAGE]

The target comes from the link's own record of the path; a path stored in
the ANSI code page (Wine stores it so) is read in ANSI_CODE_PAGE (cp1251,
that of a Russian Windows, unless given).
"""
import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH = 0x1, 0x2, 0x4, 0x8
HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON, IS_UNICODE = 0x10, 0x20, 0x40, 0x80
SHELL_LINK_CLSID = bytes.fromhex("0114020000000000c000000000000046")


def c_string(data, start, code_page):
    return data[start:data.index(b"\0", start)].decode(code_page)


def wide_string(data, start):
    end = start
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[start:end].decode("utf-16-le")


def link_target(data, start, code_page):
    size, header_size, flags = struct.unpack_from("<III", data, start)
    if not flags & 1:  # no local path: a network share
        return None
    base, _, _, suffix = struct.unpack_from("<IIII", data, start + 16)
    if header_size >= 0x24:
        base_w, suffix_w = struct.unpack_from("<II", data, start + 28)
        return wide_string(data, start + base_w) + wide_string(data, start + suffix_w)
    return c_string(data, start + base, code_page) + c_string(data, start + suffix, code_page)


def read(data, code_page):
    header_size, = struct.unpack_from("<I", data, 0)
    if header_size != 0x4C or data[4:20] != SHELL_LINK_CLSID:
        raise ValueError("not a shortcut")
    flags, = struct.unpack_from("<I", data, 20)
    at = header_size
    if flags & HAS_ID_LIST:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    fields = {}
    if flags & HAS_LINK_INFO:
        target = link_target(data, at, code_page)
        if target is not None:
            fields["target"] = target
        at += struct.unpack_from("<I", data, at)[0]
    for flag, key in ((HAS_NAME, "description"), (HAS_RELATIVE_PATH, "relative"),
                      (HAS_WORKING_DIR, "workdir"), (HAS_ARGUMENTS, "arguments"),
                      (HAS_ICON, "icon")):
        if not flags & flag:
            continue
        count, = struct.unpack_from("<H", data, at)
        at += 2
        if flags & IS_UNICODE:
            fields[key] = data[at:at + 2 * count].decode("utf-16-le").rstrip("\0")
            at += 2 * count
        else:
            fields[key] = data[at:at + count].decode(code_page).rstrip("\0")
            at += count
    return fields


def main():
    code_page = sys.argv[2] if len(sys.argv) > 2 else "cp1251"
    with open(sys.argv[1], "rb") as file:
        fields = read(file.read(), code_page)
    for key in ("target", "workdir", "arguments", "icon", "description", "relative"):
        if key in fields:
            print(f"{key}={fields[key]}")


if __name__ == "__main__":
    main()
