#!/usr/bin/python3
"""Prints what python3-xlrd reads from a workbook as JSON: per sheet its name, merged areas,
column widths and row heights, and every cell with its value and format (and for a date its
year, month, day, hour, minute and second in the workbook's date system)."""

import json
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1], formatting_info=True, logfile=sys.stderr)
result = []
for sheet in book.sheets():
    cells = []
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            xf = book.xf_list[cell.xf_index]
            font = book.font_list[xf.font_index]
            fill = None
            if xf.background.fill_pattern == 1:
                fill = book.colour_map.get(xf.background.pattern_colour_index)
            date = None
            if cell.ctype == xlrd.XL_CELL_DATE:
                try:
                    date = list(xlrd.xldate_as_tuple(cell.value, book.datemode))
                except xlrd.xldate.XLDateError:
                    pass
            cells.append({
                'row': r + 1, 'column': c + 1, 'type': cell.ctype, 'value': cell.value,
                'bold': bool(font.bold), 'wrap': bool(xf.alignment.text_wrapped),
                'hidden': bool(xf.protection.formula_hidden),
                'horizontal': xf.alignment.hor_align, 'vertical': xf.alignment.vert_align,
                'fill': list(fill) if fill else None,
                'borders': [xf.border.left_line_style, xf.border.top_line_style,
                            xf.border.right_line_style, xf.border.bottom_line_style],
                'format': book.format_map[xf.format_key].format_str,
                'date': date,
            })
    result.append({
        'name': sheet.name,
        'merged': [[r1 + 1, c1 + 1, r2, c2] for r1, r2, c1, c2 in sheet.merged_cells],
        'widths': {str(c + 1): info.width for c, info in sheet.colinfo_map.items()},
        'heights': {str(r + 1): info.height for r, info in sheet.rowinfo_map.items()},
        'cells': cells,
    })
# Non-ASCII characters escaped: Qt's JSON reader drops a U+FEFF that begins a raw UTF-8 text.
json.dump(result, sys.stdout)
