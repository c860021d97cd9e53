#!/usr/bin/python3
"""Converts a workbook with LibreOffice (a profile of its own) and prints what it read as JSON:
per sheet its name and its cells that show something (row and column from 1, the text shown,
the value type), and the number of charts in the workbook."""

import json
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
import zipfile

NS = {
    'table': 'urn:oasis:names:tc:opendocument:xmlns:table:1.0',
    'text': 'urn:oasis:names:tc:opendocument:xmlns:text:1.0',
    'office': 'urn:oasis:names:tc:opendocument:xmlns:office:1.0',
}


def attribute(element, prefix, name):
    return element.get('{%s}%s' % (NS[prefix], name))


with tempfile.TemporaryDirectory() as folder:
    subprocess.run(['soffice', '-env:UserInstallation=file://' + folder + '/profile', '--headless',
                    '--convert-to', 'ods', '--outdir', folder, sys.argv[1]],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
    name = os.path.splitext(os.path.basename(sys.argv[1]))[0] + '.ods'
    with zipfile.ZipFile(os.path.join(folder, name)) as ods:
        content = ElementTree.fromstring(ods.read('content.xml'))
        charts = sum(1 for entry in ods.namelist()
                     if entry.endswith('/content.xml') and b'<chart:chart' in ods.read(entry))

sheets = []
for table in content.iter('{%s}table' % NS['table']):
    cells = []
    row = 0
    for table_row in table.iter('{%s}table-row' % NS['table']):
        rows = int(attribute(table_row, 'table', 'number-rows-repeated') or 1)
        column = 0
        for cell in table_row:
            columns = int(attribute(cell, 'table', 'number-columns-repeated') or 1)
            text = '\n'.join(''.join(p.itertext()) for p in cell.findall('text:p', NS))
            if text:
                for r in range(min(rows, 2)):
                    for c in range(min(columns, 2)):
                        cells.append({'row': row + r + 1, 'column': column + c + 1, 'text': text,
                                      'type': attribute(cell, 'office', 'value-type')})
            column += columns
        row += rows
    sheets.append({'name': attribute(table, 'table', 'name'), 'cells': cells})
json.dump({'sheets': sheets, 'charts': charts}, sys.stdout, ensure_ascii=False)
