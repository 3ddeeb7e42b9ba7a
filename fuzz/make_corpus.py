#!/usr/bin/env python3
"""Writes the seed corpus of each fuzz target into fuzz/corpus/<target>/.

Run by hand when the seeds should change; the files it writes are checked in.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def text_field(text, places):
    data = text.encode("cp437")
    return bytes([len(data)]) + data + bytes(places - len(data))


def config_ra(size=1410, minor=0x50, major=0x02):
    image = bytearray(max(size, 1410))
    image[0:2] = bytes([minor, major])
    image[995:995 + 61] = text_field("C:\\RA\\MSGBASE\\", 60)
    image[1056:1056 + 61] = text_field("C:\\RA\\", 60)
    image[1258:1258 + 31] = text_field("The Kestrel's Nest BBS", 30)
    image[1374:1374 + 36] = text_field("Vic Kestrum", 35)
    return bytes(image[:size])


def user_record(name, handle, security, birth="07-14-68"):
    record = bytearray(1016)
    record[0:36] = text_field(name, 35)
    record[36:62] = text_field("Oslo", 25)
    record[266:302] = text_field(handle, 35)
    record[387:403] = text_field("47-555-0101", 15)
    record[450:452] = struct.pack("<H", security)
    record[896:905] = text_field(birth, 8)
    return bytes(record)


def useron_record(name, line, handle="", city="Oslo", status=0):
    record = bytearray(214)
    record[0:36] = text_field(name, 35)
    record[36:72] = text_field(handle, 35)
    record[72] = line
    record[73:75] = struct.pack("<H", 28800)
    record[75:101] = text_field(city, 25)
    record[101] = status
    record[103:114] = text_field("browsing", 10)
    return bytes(record)


def image(fill):
    cells = bytearray()
    for i in range(2000):
        cells += bytes([fill + i % 26, 0x1F if i % 80 else 0x4E])
    return bytes(cells)


SEEDS = {
    "config_ra": {
        "demo.ra": config_ra(),
        "cut_in_user_base.ra": config_ra(size=1000),
        "version_only.ra": config_ra(size=2, minor=0x5A),
        "long_fields.ra": config_ra()[:995] + bytes([255]) + b"M" * 120,
    },
    "users_bbs": {
        "one_user.bbs": user_record("Vic Kestrum", "Sysop", 255),
        "two_and_a_part.bbs": user_record("Ann Berg", "Annie", 10)
        + user_record("X" * 35, "", 65535)
        + b"\x05" * 500,
        "overlong_name.bbs": bytes([200]) + b"N" * 1015,
    },
    "screen_library": {
        "one_image.ovr": image(ord("A")),
        "image_and_a_bit.ovr": image(ord("a")) + b"\xb0\x07" * 60,
        "short.ovr": b"\xc9\x1f\xcd\x1f\xbb\x1f",
    },
    "text_lines": {
        "crlf_then_last.txt": b"ABC\r\nDEF",
        "lone_cr_and_lf.txt": b"AB\rCD\r\nE\nF\r\n",
        "control_z.txt": b"XYZ\r\n\x1a",
        "long_line.txt": b"L" * 79 + b"\r\n" + b"M" * 100 + b"\x00N\r",
        "split_crlf.txt": b"a" * 4095 + b"\r\nb",
    },
    "key_script": {
        "named.keys": b"<Enter> abc <Up> <Down>\t<F10> # a comment\n<Esc>",
        "codes.keys": b"<13> <x72> <255> <x1> <Space><BS>",
        "refused.keys": b"<Enter> <bad>",
        "zero_byte.keys": b"\x00",
    },
    "environment": {
        "ra_set.env": b"PATH=/usr/bin\x00RA=c:\\ra\x00COMSPEC=/bin/sh",
        "ra_prefix_first.env": b"RAMDISK=D:\\\x00ra=C:\\RA\\X\x00RA=C:\\OTHER",
        "line_end_in_value.env": b"FOO=x\rRA=C:\\ELSEWHERE\x00BAR=y\r\nRA=D:\\\x00RA=C:\\RA",
        "no_ra.env": b"HOME=/root\x00TERM=xterm",
    },
    "where_expression": {
        "typical.txt": b"security>=100 and (hidden or A3) and lastcall<2025-01-01",
        "age_and_not.txt": b"not deleted and age>40 or credits!=0 and D8",
        "nested.txt": b"(" * 60 + b"not " * 39 + b"all" + b")" * 60,
        "unclosed.txt": b"(hidden or (A1 and security<10)",
        "operators.txt": b"age=<5 or hidden ! deleted",
    },
    "useron_bbs": {
        "two_and_a_free_line.bbs": useron_record("Vic Kestrum", 1, "Sysop")
        + useron_record("", 0)
        + useron_record("Ann Berg", 3, "Annie", status=2),
        "overlong_name.bbs": bytes([200]) + b"N" * 213,
        "part_record.bbs": useron_record("Bo Brown", 2)[:150],
    },
    "change_journal": {
        "two_changes.log": b"2026-12-20 10:00:00 BEGIN #1 where all: credits = 9\r\n"
        b"RECORD 0 OFFSET 440 OLD 00000000 NEW 09000000 NAME Ann Able\r\n"
        b"2026-12-20 10:00:01 END #1 1 record changed\r\n"
        b"2026-12-20 10:01:00 BEGIN #2 undo #1 where all: credits = 9\r\n"
        b"RECORD 0 OFFSET 440 OLD 09000000 NEW 00000000 NAME Ann Able\r\n"
        b"2026-12-20 10:01:01 END #2 1 record changed\r\n",
        "cut_short.log": b"2026-12-20 10:00:00 BEGIN #3 flag A1 on\r\nRECORD 5 OFFSET 5516 OLD 00 NEW 01 NA",
        "glued.log": b"2026-12-20 10:00:00 BEGIN #4 x\r\nRECORD 5 OFF2026-12-21 10:00:00 BEGIN #5 y\r\n"
        b"RECORD 6 OFFSET -1 OLD -1 NEW 02 NAME B\r\n",
    },
}


def main():
    for target, seeds in SEEDS.items():
        folder = os.path.join(HERE, "corpus", target)
        os.makedirs(folder, exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(folder, name), "wb") as out:
                out.write(data)


if __name__ == "__main__":
    main()
