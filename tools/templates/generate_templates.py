#!/usr/bin/python3
"""Writes the report templates (.xls) described by headings.json into a folder."""

import json
import os
import sys

import xlwt

TWIPS_PER_POINT = 20
CHARACTER_WIDTH = 256


def style(bold=False, size=10, wrap=True, horizontal='center', vertical='center', borders=True, fill=None,
          number_format=None, indent=0):
    parts = ['font: name Arial, height %d%s' % (size * TWIPS_PER_POINT, ', bold on' if bold else '')]
    parts.append('align: %s, horiz %s, vert %s%s' % ('wrap on' if wrap else 'wrap off', horizontal, vertical,
                                                   ', indent %d' % indent if indent else ''))
    if borders:
        parts.append('borders: left thin, right thin, top thin, bottom thin')
    if fill:
        parts.append('pattern: pattern solid, fore_colour %s' % fill)
    return xlwt.easyxf('; '.join(parts), num_format_str=number_format)


TITLE = style(bold=True, size=12, borders=False)
HEADING = style(bold=True, fill='gray25')
CAPTION = style(horizontal='left')
SUBCAPTION = style(horizontal='left', indent=2)


def heading_entries(row):
    for entry in row:
        if isinstance(entry, str):
            yield entry, 1, 1
        else:
            yield entry['text'], entry.get('cols', 1), entry.get('rows', 1)


def write_headings(sheet, first_row, rows):
    """Lays the heading rows out left to right, skipping cells that a merge above took."""
    taken = set()
    for offset, row in enumerate(rows):
        r = first_row + offset
        column = 0
        for text, cols, height in heading_entries(row):
            while (r, column) in taken:
                column += 1
            if cols == 1 and height == 1:
                sheet.write(r, column, text, HEADING)
            else:
                sheet.write_merge(r, r + height - 1, column, column + cols - 1, text, HEADING)
            for rr in range(r, r + height):
                for cc in range(column, column + cols):
                    taken.add((rr, cc))
            column += cols
        sheet.row(r).height_mismatch = True
        sheet.row(r).height = 3 * 13 * TWIPS_PER_POINT if offset == len(rows) - 1 else 2 * 13 * TWIPS_PER_POINT


def heading_width(rows):
    return max(sum(cols for _, cols, _ in heading_entries(row)) for row in rows)


def write_sheet(book, spec):
    sheet = book.add_sheet(spec['name'])
    widths = spec['widths']
    row = 0
    if 'title' in spec:
        # The title spans the heading columns only: the builders measure the used range.
        sheet.write_merge(0, 0, 0, heading_width(spec['headings']) - 1, spec['title'], TITLE)
        sheet.row(0).height_mismatch = True
        sheet.row(0).height = 24 * TWIPS_PER_POINT
        row = 1
    write_headings(sheet, row, spec['headings'])
    captions = spec.get('captions')
    if captions:
        for index, text in enumerate(captions['texts']):
            r = captions['first_row'] - 1 + index
            sheet.write(r, 0, text, SUBCAPTION if text.startswith('из них') else CAPTION)
    for column, width in enumerate(widths):
        sheet.col(column).width = int(width * CHARACTER_WIDTH)
    for column, number_format in spec.get('column_formats', {}).items():
        sheet.col(int(column) - 1).set_style(style(wrap=False, borders=False, number_format=number_format))
    if spec.get('column_wrap'):
        for column in range(1, len(widths)):
            sheet.col(column).set_style(style(horizontal='left', vertical='top', borders=False))
    if spec.get('freeze_rows'):
        sheet.panes_frozen = True
        sheet.remove_splits = True
        sheet.horz_split_pos = spec['freeze_rows']
        sheet.horz_split_first_visible = spec['freeze_rows']
    sheet.portrait = not spec.get('landscape', False)
    sheet.fit_num_pages = 1
    sheet.fit_width_to_pages = 1
    sheet.fit_height_to_pages = 0
    # xlwt's setters of the page header and footer cannot take non-ASCII text.
    sheet._Worksheet__header_str = ('&C' + spec['page_header'].replace('&', '&&')) if 'page_header' in spec else ''
    sheet._Worksheet__footer_str = '&P'


def main():
    if len(sys.argv) != 3:
        sys.exit('usage: generate_templates.py headings.json output-folder')
    with open(sys.argv[1], encoding='utf-8') as source:
        templates = json.load(source)['templates']
    os.makedirs(sys.argv[2], exist_ok=True)
    for template in templates:
        book = xlwt.Workbook(encoding='utf-8')
        for spec in template['sheets']:
            write_sheet(book, spec)
        target = os.path.join(sys.argv[2], template['name'] + '.xls')
        book.save(target + '.part')
        os.replace(target + '.part', target)


if __name__ == '__main__':
    main()
