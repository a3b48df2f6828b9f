"""Prints the data of a resource of a 64-bit Windows executable, read through its resource
directory as Windows reads it: the first language of the resource numbered 1 of the given type.

    pe_resource.py FILE TYPE      TYPE a number: 16 the version information, 24 the manifest
"""
import struct
import sys

DATA_DIRECTORY_OFFSET = 112  # in the optional header of a PE32+ file
RESOURCE_DIRECTORY = 2
SECTION_HEADER_SIZE = 40
OFFSET_BITS = 0x7FFFFFFF  # the top bit marks a subdirectory


def main():
    path, wanted_type = sys.argv[1], int(sys.argv[2])
    data = open(path, "rb").read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections = struct.unpack_from("<H", data, pe + 6)[0]
    optional_size = struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    resource_rva = struct.unpack_from("<I", data, optional + DATA_DIRECTORY_OFFSET + RESOURCE_DIRECTORY * 8)[0]
    section_table = optional + optional_size

    def file_offset(rva):
        for i in range(sections):
            _, size, address, raw_size, raw = struct.unpack_from(
                "<8sIIII", data, section_table + SECTION_HEADER_SIZE * i)
            if address <= rva < address + max(size, raw_size):
                return rva - address + raw
        sys.exit("no section holds the resources")

    base = file_offset(resource_rva)

    def entries(directory):
        named, numbered = struct.unpack_from("<HH", data, base + directory + 12)
        for i in range(named + numbered):
            ident, target = struct.unpack_from("<II", data, base + directory + 16 + 8 * i)
            yield ident, target & OFFSET_BITS

    def first_entry(directory, ident=None):
        for entry_id, target in entries(directory):
            if ident is None or entry_id == ident:
                return target
        sys.exit("no resource %s" % ident)

    names = first_entry(0, wanted_type)
    languages = first_entry(names, 1)
    leaf = first_entry(languages)
    rva, size = struct.unpack_from("<II", data, base + leaf)
    sys.stdout.buffer.write(data[file_offset(rva):file_offset(rva) + size])


if __name__ == "__main__":
    main()
