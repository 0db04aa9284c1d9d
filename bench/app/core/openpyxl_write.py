#!/usr/bin/env python3
"""The peer of the "XLSX Excel" benchmark: python3-openpyxl in write-only mode writes the rows of the
benchmark's "Regular CSV" file (the same 34 columns, numbers and dates typed as our writer types them) and
prints the seconds the write took (wall clock and CPU), reading the CSV file not counted.

usage: openpyxl_write.py [CSV] [XLSX]   (defaults: the benchmark's files in the temporary folder)
"""
import csv
import datetime
import os
import sys
import tempfile
import time

import openpyxl

NUMBERS = {"Row #", "Amount", "Deposit", "Withdrawal", "Rate", "Balance", "Price", "Quantity of Shares",
           "Commission"}
DATES = {"Date", "Initiated", "Settle Date", "Trade Date"}

source = sys.argv[1] if len(sys.argv) > 1 else os.path.join(tempfile.gettempdir(), "fernwise-bench-100000.csv")
target = sys.argv[2] if len(sys.argv) > 2 else os.path.join(tempfile.gettempdir(), "fernwise-bench-openpyxl.xlsx")
with open(source, newline="", encoding="cp1252") as f:
    rows = list(csv.reader(f))
header, body = rows[0], rows[1:]
kinds = ["n" if c in NUMBERS else "d" if c in DATES else "s" for c in header]

start = time.perf_counter()
cpu_start = time.process_time()
book = openpyxl.Workbook(write_only=True)
sheet = book.create_sheet()
sheet.append(header)
for row in body:
    cells = []
    for kind, text in zip(kinds, row):
        if not text:
            cells.append(None)
        elif kind == "n":
            cells.append(float(text))
        elif kind == "d":
            cells.append(datetime.datetime.strptime(text, "%m/%d/%Y"))
        else:
            cells.append(text)
    sheet.append(cells)
book.save(target)
print("openpyxl write-only: %d rows x %d columns in %.2f s (CPU %.2f s)"
      % (len(body), len(header), time.perf_counter() - start, time.process_time() - cpu_start))
