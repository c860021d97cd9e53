#!/usr/bin/python3
"""Writes the cells of a dumped list export with python3-xlwt, with the same row fills, and
prints the time of filling and saving and the process's peak memory.
Usage: list_cells_xlwt.py cells.tsv output.xls"""

import resource
import sys
import time

import xlwt

rows = []
with open(sys.argv[1], encoding='utf-8') as dump:
    for line in dump:
        fields = line.rstrip('\n').split('\t')
        rows.append((int(fields[0]), fields[1:]))

start = time.perf_counter()
book = xlwt.Workbook(encoding='utf-8')
xlwt.add_palette_colour('tick_pink', 0x21)
book.set_colour_RGB(0x21, 250, 150, 250)
xlwt.add_palette_colour('person_red', 0x22)
book.set_colour_RGB(0x22, 250, 100, 100)
styles = [xlwt.XFStyle(), xlwt.easyxf('pattern: pattern solid, fore_colour tick_pink'),
          xlwt.easyxf('pattern: pattern solid, fore_colour person_red')]
sheet = book.add_sheet('Список')
for r, (fill, cells) in enumerate(rows):
    style = styles[fill]
    for c, text in enumerate(cells):
        if text.startswith('#'):
            sheet.write(r, c, float(text[1:]), style)
        elif text or fill:
            sheet.write(r, c, text, style)
book.save(sys.argv[2])
seconds = time.perf_counter() - start
peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024
print('%.2f s fill and save, peak memory %.1f MB' % (seconds, peak))
