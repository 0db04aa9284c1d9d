#!/usr/bin/python3
"""Writes an XLSX workbook of short rows whose every column the guessed layout maps (date, description, payee,
check, amount, balance, category, type, currency and more), for the window's workbook benchmarks
(fm_form_main_load_bench.cpp, the "file" cases). Cells carry no references and texts are shared, so that a
sheet of half a million rows of 22 columns stays within the bound of one part.

    python3 make_wide_workbook.py OUT.xlsx [ROWS [DESCRIPTION_CHARS [COLUMNS]]]

The defaults, 499,990 rows, 62 characters and 22 columns, come just under both the bound of a workbook's text
and that of the transactions it may make."""
import sys
import zipfile

out = sys.argv[1]
rows = int(sys.argv[2]) if len(sys.argv) > 2 else 499990
desc = int(sys.argv[3]) if len(sys.argv) > 3 else 62
ncols = int(sys.argv[4]) if len(sys.argv) > 4 else 22
cols=['Date','Description','Payee','Check','Amount','Balance','Category','Type','Currency','Reference','Account Type','Address','Cleared','Reimbursed','Action','Security','Price','Quantity','Commission','Transferred','Bank ID','Ticker','Class','Tag','Memo 2','Item','Notes','Account','Account ID','Reference 2'][:ncols]
shared = []; index = {}
def s(t):
    if t not in index:
        index[t] = len(shared); shared.append(t)
    return '<c t="s"><v>%d</v></c>' % index[t]
def n(v): return '<c><v>%s</v></c>' % v
parts = ['<row>' + ''.join(s(h) for h in cols) + '</row>']
pad = 'X' * desc
for i in range(rows):
    vals = [s('1/%d/24' % (1 + i % 28)), s(('S%d ' % i) + pad), s('N%d' % (i % 10)), n(i % 10), n('-%d.25' % (1 + i % 9)), n('%d.5' % (i % 10)), s('F'), s('DR'), s('USD')]
    vals += [n(k % 10) for k in range(len(cols) - 9)]
    parts.append('<row>' + ''.join(vals) + '</row>')
sheet = ('<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>' + ''.join(parts) + '</sheetData></worksheet>')
sst = ('<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">' + ''.join('<si><t>%s</t></si>' % t for t in shared) + '</sst>')
with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('[Content_Types].xml', '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>')
    z.writestr('_rels/.rels', '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>')
    z.writestr('xl/workbook.xml', '<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>')
    z.writestr('xl/_rels/workbook.xml.rels', '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>')
    z.writestr('xl/worksheets/sheet1.xml', sheet)
    z.writestr('xl/sharedStrings.xml', sst)
print(len(sheet), len(sst))
