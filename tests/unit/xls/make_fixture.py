#!/usr/bin/python3
"""Writes the template-like workbook that the spreadsheet tests open: a merged title, headings
with borders and fills, widths, a row height, a date column format, a formula and a second sheet."""

import sys

import xlwt

book = xlwt.Workbook(encoding='utf-8')
sheet = book.add_sheet('Данные')
heading = xlwt.easyxf('font: bold on; align: wrap on, horiz center, vert center; '
                      'borders: left thin, right thin, top thin, bottom thin; pattern: pattern solid, fore_colour gray25')
sheet.write_merge(0, 0, 0, 3, 'Сводка по районам', xlwt.easyxf('font: bold on, height 240; align: horiz center'))
for column, text in enumerate(['Район', 'Число', 'Дата', 'Сумма']):
    sheet.write(1, column, text, heading)
sheet.write(2, 0, 'Ачинский')
sheet.write(2, 1, 12.5)
sheet.write(2, 3, xlwt.Formula('B3*2'))
sheet.col(0).width = 30 * 256
sheet.col(2).set_style(xlwt.easyxf(num_format_str='DD.MM.YYYY'))
sheet.col(2).width = 12 * 256
sheet.row(0).height_mismatch = True
sheet.row(0).height = 480
book.add_sheet('Второй').write(0, 0, 'второй лист')
book.add_sheet('Пустой')
book.save(sys.argv[1])
