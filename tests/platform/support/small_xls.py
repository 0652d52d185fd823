# Writes an old workbook whose workbook stream is small enough to live in the compound
# file's mini stream, as small files of some writers do: xlwt makes the stream (first
# sheet: TRUE, FALSE, 1, 0 in row 1 and a text in row 2), and its padding is cut off
# before it goes into a compound file of version 3 made here.
# Usage: python3 small_xls.py output.xls
import io
import struct
import sys

import xlwt

END, FREE, FAT_SECTOR = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD


def stream_of(data, wanted):
    sector = 1 << struct.unpack_from('<H', data, 0x1E)[0]
    fat_sectors = struct.unpack_from('<I', data, 0x2C)[0]
    fat = []
    for s in struct.unpack_from('<109I', data, 0x4C)[:fat_sectors]:
        fat += struct.unpack_from('<%dI' % (sector // 4), data, (s + 1) * sector)

    def chain(s):
        out = b''
        while s != END:
            out += data[(s + 1) * sector:(s + 2) * sector]
            s = fat[s]
        return out

    directory = chain(struct.unpack_from('<I', data, 0x30)[0])
    for i in range(0, len(directory), 128):
        entry = directory[i:i + 128]
        length = struct.unpack_from('<H', entry, 64)[0]
        if entry[:length - 2].decode('utf-16-le') == wanted:
            start, size = struct.unpack_from('<II', entry, 116)
            return chain(start)[:size]
    raise KeyError(wanted)


def without_padding(book):
    at = 0
    while at + 4 <= len(book):
        kind, length = struct.unpack_from('<HH', book, at)
        if kind == 0 and length == 0:
            break
        at += 4 + length
    return book[:at]


def entry(name, kind, start, size, child=FREE):
    encoded = name.encode('utf-16-le') + b'\0\0'
    return (encoded.ljust(64, b'\0') + struct.pack('<HBB', len(encoded), kind, 1)
            + struct.pack('<III', FREE, FREE, child) + b'\0' * 36 + struct.pack('<IIi', start, size, 0))


def compound_file(book):
    # Sector 0: the FAT; 1: the directory; 2: the mini FAT; 3 on: the mini stream.
    mini = book.ljust(len(book) + (-len(book) % 64), b'\0')
    mini_sectors = len(mini) // 64
    mini_fat = list(range(1, mini_sectors)) + [END]
    container = mini.ljust(len(mini) + (-len(mini) % 512), b'\0')
    sectors = len(container) // 512
    fat = [FAT_SECTOR, END, END] + [4 + i for i in range(sectors - 1)] + [END]
    header = (b'\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1' + b'\0' * 16 + struct.pack('<HHHHH', 0x3E, 3, 0xFFFE, 9, 6)
              + b'\0' * 6 + struct.pack('<9I', 0, 1, 1, 0, 4096, 2, 1, END, 0)
              + struct.pack('<I', 0) + struct.pack('<I', FREE) * 108)
    directory = entry('Root Entry', 5, 3, len(mini), 1) + entry('Workbook', 2, 0, len(book)) + b'\0' * 256
    return (header + struct.pack('<128I', *(fat + [FREE] * (128 - len(fat)))) + directory
            + struct.pack('<128I', *(mini_fat + [FREE] * (128 - len(mini_fat)))) + container)


workbook = xlwt.Workbook(encoding='utf-8')
sheet = workbook.add_sheet('작은')
for column, value in enumerate([True, False, 1, 0]):
    sheet.write(0, column, value)
sheet.write(1, 0, '가나')
buffer = io.BytesIO()
workbook.save(buffer)
stream = without_padding(stream_of(buffer.getvalue(), 'Workbook'))
assert len(stream) < 4096, len(stream)
with open(sys.argv[1], 'wb') as out:
    out.write(compound_file(stream))
