#!/usr/bin/env python3
"""Reads a Windows shortcut (.lnk, the Shell Link Binary File Format) as Windows does when the
user clicks it, and prints the program it starts and the folder it starts it in, one a line:

    shell_link.py FILE.lnk

Exits 1 when the file is no shortcut or lacks either."""

import struct
import sys

HEADER_SIZE = 0x4C  # bytes of the fixed header, which begins with its own size
# Link flags: which optional parts follow the header.
HAS_TARGET_ID_LIST = 0x01
HAS_LINK_INFO = 0x02
HAS_NAME = 0x04
HAS_RELATIVE_PATH = 0x08
HAS_WORKING_DIR = 0x10
HAS_ARGUMENTS = 0x20
HAS_ICON_LOCATION = 0x40
IS_UNICODE = 0x80
# Link info flags: the target is a path on a local volume.
VOLUME_ID_AND_LOCAL_BASE_PATH = 0x01


def c_string(data, offset):
    """A string of the system's code page, ended by a zero byte (ASCII in the paths here)."""
    return data[offset:data.index(b"\0", offset)].decode("latin-1")


def read(data):
    if len(data) < HEADER_SIZE or struct.unpack_from("<I", data, 0)[0] != HEADER_SIZE:
        raise ValueError("not a shell link")
    flags = struct.unpack_from("<I", data, 20)[0]
    at = HEADER_SIZE
    if flags & HAS_TARGET_ID_LIST:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = None
    if flags & HAS_LINK_INFO:
        size, _, info_flags, _, base_path, _, suffix = struct.unpack_from("<7I", data, at)
        if info_flags & VOLUME_ID_AND_LOCAL_BASE_PATH:
            target = c_string(data, at + base_path) + c_string(data, at + suffix)
        at += size
    strings = {}
    for flag in (HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON_LOCATION):
        if flags & flag:
            count = struct.unpack_from("<H", data, at)[0]
            width = 2 if flags & IS_UNICODE else 1
            text = data[at + 2:at + 2 + count * width]
            # Counted, with no terminator; Wine counts one in, which is no part of the text.
            strings[flag] = text.decode("utf-16-le" if width == 2 else "latin-1").rstrip("\0")
            at += 2 + count * width
    return target, strings.get(HAS_WORKING_DIR)


def main():
    with open(sys.argv[1], "rb") as f:
        try:
            target, folder = read(f.read())
        except (ValueError, struct.error) as error:
            print("%s: %s" % (sys.argv[1], error), file=sys.stderr)
            return 1
    if not target or not folder:
        print("%s: names no target (%r) or no working folder (%r)" % (sys.argv[1], target, folder),
              file=sys.stderr)
        return 1
    print(target)
    print(folder)
    return 0


if __name__ == "__main__":
    sys.exit(main())
