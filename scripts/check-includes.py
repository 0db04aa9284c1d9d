#!/usr/bin/env python3
"""Fails when an #include crosses the arrows of the house: which folder may include which.

  platform/rtl      QtCore only
  platform/sheets   rtl (and its own libraries: libzip, libxlsxwriter)
  platform/pdfkit   MuPDF; the only folder that includes it
  model/            rtl
  readers/          model, rtl, sheets
  pdf/              model, readers, rtl, the kit's C header and its loader (loaded at run time)
  app/core          everything above; of Qt, QtCore and QtGui only
  app/              everything
Below app/ no folder includes QtWidgets (nor any Qt module but QtCore); app/core no Qt module but QtCore and
QtGui. tools/, bench/, tests/ and fuzz/ use what they exercise, but MuPDF stays inside the kit everywhere.
Folders that do not exist yet are skipped. Run from anywhere: python3 scripts/check-includes.py
"""
import glob
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".h", ".hpp")
KIT_HEADERS = {"platform/pdfkit/PdfKit.h", "platform/pdfkit/PdfKitLoader.h"}

# folder -> (project folders it may include besides itself, Qt modules it may include or None for any)
RULES = {
    "platform/rtl": ((), {"QtCore"}),
    "platform/sheets": (("platform/rtl",), {"QtCore"}),
    "platform/pdfkit": ((), {"QtCore"}),
    "model": (("platform/rtl",), {"QtCore"}),
    "readers": (("model", "platform/rtl", "platform/sheets"), {"QtCore"}),
    "pdf": (("model", "readers", "platform/rtl"), {"QtCore"}),
    "app/core": (("model", "readers", "pdf", "platform/rtl", "platform/sheets"), {"QtCore", "QtGui"}),
    "app": (None, None),
    "tools": (None, None),
    "bench": (None, None),
    "tests": (None, None),
    "fuzz": (None, None),
}
# The project folders an include can name, most specific first.
PROJECT_FOLDERS = ["app/core", "platform/rtl", "platform/sheets", "platform/pdfkit", "model", "readers", "pdf",
                   "app", "tools", "bench", "tests", "fuzz"]
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def qt_modules():
    """Header name -> Qt module, from the installed Qt headers (empty when Qt is not installed)."""
    owner = {}
    for root in glob.glob("/usr/include/*/qt6") + glob.glob("/usr/include/qt6"):
        for module_dir in sorted(glob.glob(os.path.join(root, "Qt*"))):
            module = os.path.basename(module_dir)
            for header in os.listdir(module_dir):
                owner.setdefault(header, module)
    return owner


def folder_of(path):
    for folder in PROJECT_FOLDERS:
        if path == folder or path.startswith(folder + "/"):
            return folder
    return None


def qt_module_of(name, owner):
    if "/" in name:
        head = name.split("/", 1)[0]
        return head if head.startswith("Qt") else None
    return owner.get(name) if name.startswith("Q") else None


def crossing(source, kind, name, owner):
    """Why the include of name from the file source crosses an arrow, or None."""
    here = folder_of(source)
    folders, modules = RULES[here]
    if kind == "<":
        if name.startswith("mupdf/") and here != "platform/pdfkit":
            return "only platform/pdfkit includes MuPDF"
        module = qt_module_of(name, owner)
        if module and modules is not None and module not in modules:
            return "%s may use %s only" % (here, " and ".join(sorted(modules)))
        return None
    target = name
    if not folder_of(target):  # relative to the including file
        target = os.path.normpath(os.path.join(os.path.dirname(source), name))
    there = folder_of(target)
    if folders is None or there is None or there == here:
        return None
    if here == "pdf" and target in KIT_HEADERS:
        return None
    if there not in folders:
        return "%s may not include %s" % (here, there)
    return None


def main():
    owner = qt_modules()
    faults = []
    for folder in RULES:
        top = os.path.join(ROOT, folder)
        if not os.path.isdir(top):
            continue
        for dirpath, _, files in os.walk(top):
            for file in sorted(files):
                if not file.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(dirpath, file)
                source = os.path.relpath(path, ROOT)
                if folder_of(source) != folder:
                    continue  # app/core is checked under its own rule, not app's
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, start=1):
                        m = INCLUDE.match(line)
                        why = m and crossing(source, m.group(1), m.group(2), owner)
                        if why:
                            close = ">" if m.group(1) == "<" else '"'
                            faults.append("%s:%d: #include %s%s%s: %s" % (
                                source, number, m.group(1), m.group(2), close, why))
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print("%d include(s) cross the house's arrows" % len(faults), file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
