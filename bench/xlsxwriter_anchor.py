"""Anchor for the workbook figure: Python's XlsxWriter writing the same cells.

Usage: xlsxwriter_anchor.py ROWS.tsv OUT.xlsx
ROWS.tsv: one sign-off a line, tab-separated: yyyymmdd, then the eight texts.
"""
import datetime
import os
import sys

import xlsxwriter

HEADERS = ["Date Signed Off", "Name", "Email Address", "Telephone", "Country",
           "Agency", "Course", "Instructor", "Agency No"]


def main(rows_path, out_path):
    book = xlsxwriter.Workbook(out_path)
    sheet = book.add_worksheet()
    title = book.add_format({"bold": True, "font_size": 14})
    header = book.add_format({"bold": True, "underline": 1})
    date_format = book.add_format({"num_format": "Dd mmmm yyyy", "align": "left"})
    sheet.write_string(0, 0, "Ambrix", title)
    sheet.write_string(1, 0, "Courses From: 01/01/2016 To: 31/12/2025", title)
    for col, text in enumerate(HEADERS):
        sheet.write_string(3, col, text, header)
    row = 4
    with open(rows_path, encoding="utf-8") as rows:
        for line in rows:
            fields = line.rstrip("\n").split("\t")
            key = fields[0]
            day = datetime.datetime(int(key[:4]), int(key[4:6]), int(key[6:8]))
            sheet.write_datetime(row, 0, day, date_format)
            for col, text in enumerate(fields[1:], start=1):
                sheet.write_string(row, col, text)
            row += 1
    book.close()
    # The program flushes its workbook to disk before it takes its name.
    fd = os.open(out_path, os.O_RDONLY)
    try:
        os.fsync(fd)
    finally:
        os.close(fd)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
