#!/usr/bin/python3
"""Writes the benchmark's list export with python3-xlwt: the same cells as list_export_cells.cpp."""

import sys

import xlwt

ROWS, COLUMNS = 50000, 33
SURNAMES = ["Иванов", "Петров", "Сидоров", "Кузнецов", "Смирнов", "Попов", "Васильев", "Соколов"]
NAMES = ["Иван", "Пётр", "Сергей", "Анна", "Мария", "Ольга"]
PATRONYMICS = ["Иванович", "Петрович", "Сергеевич", "Алексеевна", "Николаевна"]
PLACES = ["Лес", "Дача", "Город", "Парк"]


def row_texts(r):
    fam, im, ot = SURNAMES[r % 8], NAMES[r % 6], PATRONYMICS[r % 5]
    visit = "%02d.%02d.2024" % (1 + r % 28, 4 + r % 6)
    texts = [fam + im + ot + "%04d-%02d-%02d" % (1940 + r % 80, 1 + r % 12, 1 + r % 28), fam, im, ot,
             "%02d.%02d.%04d" % (1 + r % 28, 1 + r % 12, 1940 + r % 80), "М" if r % 2 else "Ж",
             "Д" if r % 5 == 0 else "Н",
             "%02d.%02d.2024 %02d:%02d" % (1 + r % 28, 4 + r % 6, r % 24, r % 60), visit,
             "%02d.%02d.2024 %02d:%02d" % (1 + r % 28, 4 + r % 6, (r + 3) % 24, r % 60),
             visit if r % 3 == 0 else "", visit if r % 4 == 0 else ""]
    texts += ["Д" if (r + k) % 7 == 0 else "Н" for k in range(12)]
    texts += [PLACES[r % 4], "Район %d" % (r % 60), "Посёлок %d" % (r % 300), "ул. Лесная", str(r % 150),
              str(r % 90), "ГОЛЕНЬ", "" if r % 3 else "примечание к случаю %d" % r]
    return texts


def main():
    book = xlwt.Workbook(encoding='utf-8')
    sheet = book.add_sheet('Список')
    heading = xlwt.easyxf('font: bold on; align: wrap on')
    for column in range(COLUMNS):
        sheet.write(0, column, 'Столбец %d' % (column + 1), heading)
    fills = {1: xlwt.easyxf('pattern: pattern solid, fore_colour pink'),
             2: xlwt.easyxf('pattern: pattern solid, fore_colour coral')}
    for r in range(1, ROWS + 1):
        fill = 0 if r % 10 else (1 if r % 20 else 2)
        style = fills.get(fill, xlwt.Style.default_style)
        sheet_row = sheet.row(r)
        sheet_row.write(0, r, style)
        for column, text in enumerate(row_texts(r), start=1):
            if text or fill:
                sheet_row.write(column, text, style)
    book.save(sys.argv[1])


if __name__ == '__main__':
    main()
