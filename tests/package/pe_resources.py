#!/usr/bin/env python3
"""Prints what a Windows program's resources hold, one fact a line, for the package tests to check:

    icon-group 1: 16 32 48 256          the sizes of each icon group (256 px is stored as 0)
    fixed-version: 1.0.0.0              VS_FIXEDFILEINFO's file version
    version FileVersion: 1.0.0          each string of the version information
    manifest: <?xml ...                 the manifest, one line of it per output line

    tests/package/pe_resources.py PROGRAM.exe
"""
import struct
import sys

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


def sections(pe):
    if pe[:2] != b"MZ":
        raise ValueError("not a PE file (no MZ header)")
    header = struct.unpack_from("<I", pe, 0x3C)[0]
    if pe[header:header + 4] != b"PE\0\0":
        raise ValueError("not a PE file (no PE signature)")
    count, optional_size = struct.unpack_from("<2xH12xH", pe, header + 4)
    table = header + 24 + optional_size
    for i in range(count):
        name, size, address, raw_size, raw_offset = struct.unpack_from("<8sIIII", pe, table + 40 * i)
        yield name.rstrip(b"\0").decode(), address, raw_offset, max(size, raw_size)


def resources(pe):
    """Yields (type, name, data) of every resource in the .rsrc section."""
    rsrc = next((s for s in sections(pe) if s[0] == ".rsrc"), None)
    if rsrc is None:
        return
    _, base_address, base, _ = rsrc

    def entries(offset):
        named, numbered = struct.unpack_from("<12xHH", pe, base + offset)
        for i in range(named + numbered):
            ident, target = struct.unpack_from("<II", pe, base + offset + 16 + 8 * i)
            yield ident, target

    for kind, kind_target in entries(0):
        for name, name_target in entries(kind_target & 0x7FFFFFFF):
            for _, lang_target in entries(name_target & 0x7FFFFFFF):
                address, size = struct.unpack_from("<II", pe, base + lang_target)
                start = base + address - base_address
                yield kind, name, pe[start:start + size]


def version_strings(data):
    """The StringFileInfo strings of a VS_VERSIONINFO block, and its fixed file version."""
    found = {}

    def walk(offset, end, depth):
        while offset + 6 <= end:
            length, value_length, is_text = struct.unpack_from("<HHH", data, offset)
            if length == 0:
                break
            key_end = data.index(b"\0\0", offset + 6)
            while (key_end - offset) % 2:
                key_end = data.index(b"\0\0", key_end + 1)
            key = data[offset + 6:key_end].decode("utf-16-le")
            value = (key_end + 2 + 3) & ~3
            if key == "VS_VERSION_INFO" and value_length >= 52:
                ms, ls = struct.unpack_from("<II", data, value + 8)
                found["fixed-version"] = f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"
            if depth == 3:
                text = data[value:value + 2 * value_length].decode("utf-16-le")
                found["version " + key] = text.rstrip("\0")
            else:
                children = (value + (value_length if not is_text else 2 * value_length) + 3) & ~3
                walk(children, offset + length, depth + 1)
            offset = (offset + length + 3) & ~3

    walk(0, len(data), 0)
    return found


def main():
    pe = open(sys.argv[1], "rb").read()
    for kind, name, data in resources(pe):
        if kind == RT_GROUP_ICON:
            count = struct.unpack_from("<4xH", data)[0]
            sizes = [str(data[6 + 14 * i] or 256) for i in range(count)]
            print(f"icon-group {name}: {' '.join(sizes)}")
        elif kind == RT_VERSION:
            for key, value in version_strings(data).items():
                print(f"{key}: {value}")
        elif kind == RT_MANIFEST:
            for line in data.decode("utf-8").splitlines():
                print(f"manifest: {line}")
        elif kind != RT_ICON:
            print(f"resource type {kind}: {name}")


if __name__ == "__main__":
    main()
