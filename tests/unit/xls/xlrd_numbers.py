#!/usr/bin/python3
"""Prints every number cell of a workbook's first sheet as python3-xlrd reads it: row, column
(from 1), the IEEE-754 bits in hexadecimal and, for cells with a date format, the moment (null when the number is no date)."""

import json
import struct
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheet = book.sheet_by_index(0)
result = []
for r in range(sheet.nrows):
    for c in range(sheet.ncols):
        cell = sheet.cell(r, c)
        if cell.ctype not in (xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_DATE):
            continue
        entry = {'row': r + 1, 'column': c + 1, 'bits': struct.pack('>d', cell.value).hex()}
        if cell.ctype == xlrd.XL_CELL_DATE:
            try:
                entry['moment'] = list(xlrd.xldate_as_tuple(cell.value, book.datemode))
            except xlrd.xldate.XLDateError:
                entry['moment'] = None
        result.append(entry)
json.dump(result, sys.stdout)
