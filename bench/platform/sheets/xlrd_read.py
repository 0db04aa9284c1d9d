#!/usr/bin/python3
"""Reads every cell of a workbook's first sheet with xlrd, dates converted, as a yardstick for the XLS
reader's whole-process time: /usr/bin/python3 bench/platform/sheets/xlrd_read.py /tmp/fernwise-bench-65k.xls"""
import sys

import xlrd


def main():
    book = xlrd.open_workbook(sys.argv[1])
    sheet = book.sheet_by_index(0)
    cells = 0
    for r in range(sheet.nrows):
        for cell in sheet.row(r):
            if cell.ctype == xlrd.XL_CELL_DATE:
                xlrd.xldate.xldate_as_datetime(cell.value, book.datemode)
            if cell.ctype != xlrd.XL_CELL_EMPTY:
                cells += 1
    print(cells)


if __name__ == "__main__":
    main()
