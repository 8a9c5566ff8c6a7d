#!/usr/bin/env python3
"""Checks a built Windows program file from its own bytes: the subsystem it
asks for, that it imports no DLL outside Windows itself, and, for the program,
its icon group IDI_ICON1 and its version block.

    check-exe.py gui|console FILE.exe [VERSION]
"""
import struct
import subprocess
import sys

# What every Windows has; anything else beside the program would be a DLL
# that the zip has to carry.
SYSTEM_DLLS = {
    "advapi32", "comdlg32", "dwmapi", "gdi32", "imm32", "kernel32", "msvcrt", "netapi32",
    "ole32", "oleaut32", "shell32", "shlwapi", "user32", "userenv", "uxtheme", "version",
    "winmm", "winspool.drv", "ws2_32", "wtsapi32", "mpr", "comctl32", "d3d9", "dxgi",
    "d3d11", "dwrite", "setupapi", "crypt32", "bcrypt", "iphlpapi", "secur32", "ntdll",
    "api-ms-win-core-synch-l1-2-0", "powrprof",
}

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def objdump(path):
    return subprocess.run(["x86_64-w64-mingw32-objdump", "-p", path], check=True,
                          capture_output=True, text=True).stdout


def resource(path, type_, name=None):
    args = ["wrestool", "-x", "--raw", "--type=" + str(type_)]
    if name is not None:
        args.append("--name=" + name)
    result = subprocess.run(args + [path], capture_output=True)
    return result.stdout


def resource_languages(path, type_):
    listing = subprocess.run(["wrestool", "-l", "--type=" + str(type_), path],
                             capture_output=True, text=True).stdout
    return [line for line in listing.splitlines() if line.strip()]


def check_icon(path):
    groups = resource_languages(path, 14)
    check(len(groups) == 1 and "--name='IDI_ICON1'" in groups[0] and "--language=1033" in groups[0],
          "one icon group, IDI_ICON1, language 0x0409: %s" % groups)
    group = resource(path, 14, "IDI_ICON1")
    if len(group) < 6:
        check(False, "icon group readable")
        return
    _, kind, count = struct.unpack_from("<HHH", group, 0)
    check(kind == 1 and count == 1, "the group holds one icon (count %d)" % count)
    width, height, _, _, _, bits, size, icon_id = struct.unpack_from("<BBBBHHIH", group, 6)
    check((width, height, bits) == (32, 32, 24), "32 x 32 at 24 bits (%d x %d, %d)" % (width, height, bits))
    icon = resource(path, 3, str(icon_id))
    check(not icon.startswith(b"\x89PNG"), "the image is a DIB, not a PNG")
    if len(icon) >= 40:
        header, dib_width, dib_height, planes, dib_bits = struct.unpack_from("<IiiHH", icon, 0)
        # A DIB icon stores colour and 1-bit mask stacked: twice the height.
        check((header, dib_width, dib_height, dib_bits) == (40, 32, 64, 24),
              "DIB of 32 x 32 with its mask, 24 bits (%d, %d x %d, %d)" % (header, dib_width, dib_height, dib_bits))
        mask_row = 4  # 32 bits, padded to 4 bytes
        check(len(icon) == 40 + 32 * 32 * 3 + 32 * mask_row,
              "colour bits and a 1-bit mask in the image (%d bytes)" % len(icon))


def check_version(path, version):
    block = resource(path, 16)
    text = block.decode("utf-16-le", errors="replace")
    check("FileVersion\x00" + version in text.replace("\x00\x00", "\x00"),
          "FileVersion %s in the version block" % version)
    check("ProductVersion\x00" + version in text.replace("\x00\x00", "\x00"),
          "ProductVersion %s in the version block" % version)
    signature = block.find(struct.pack("<I", 0xFEEF04BD))
    if signature < 0:
        check(False, "fixed file info present")
        return
    ms, ls, pms, pls = struct.unpack_from("<IIII", block, signature + 8)
    numbers = tuple(int(n) for n in version.split("."))
    fixed = (ms >> 16, ms & 0xFFFF, ls >> 16)
    product = (pms >> 16, pms & 0xFFFF, pls >> 16)
    check(fixed == numbers and product == numbers,
          "fixed file and product version %s (%s, %s)" % (version, fixed, product))


def main():
    kind, path = sys.argv[1], sys.argv[2]
    dump = objdump(path)
    subsystem = [line for line in dump.splitlines() if line.startswith("Subsystem")]
    want = "Windows GUI" if kind == "gui" else "Windows CUI"
    check(bool(subsystem) and want in subsystem[0], "subsystem %s: %s" % (want, subsystem))
    dlls = [line.split(":", 1)[1].strip().lower() for line in dump.splitlines()
            if "DLL Name:" in line]
    foreign = [d for d in dlls if d.rsplit(".dll", 1)[0] not in SYSTEM_DLLS]
    check(not foreign, "imports only Windows' own DLLs (others: %s)" % foreign)
    if len(sys.argv) > 3:
        check_icon(path)
        check_version(path, sys.argv[3])
    print("%d checks failed" % len(failures) if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
