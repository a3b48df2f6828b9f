"""Marks a Windows executable, in place, for the console subsystem: one field of its PE header.
Wine then gives the program a console, and with it the Ctrl+C that a GUI program never gets.

    pe_console_subsystem.py FILE
"""
import struct
import sys

COFF_HEADER_SIZE = 24         # the signature and the COFF header before the optional header
SUBSYSTEM_OFFSET = 68         # in the optional header
IMAGE_SUBSYSTEM_WINDOWS_CUI = 3


def main():
    with open(sys.argv[1], "r+b") as exe:
        exe.seek(0x3C)
        pe_header = struct.unpack("<I", exe.read(4))[0]
        exe.seek(pe_header + COFF_HEADER_SIZE + SUBSYSTEM_OFFSET)
        exe.write(struct.pack("<H", IMAGE_SUBSYSTEM_WINDOWS_CUI))


if __name__ == "__main__":
    main()
