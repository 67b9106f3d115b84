"""Anchor for the workbook figure: Python's XlsxWriter doing the program's work.

Usage: xlsxwriter_anchor.py RECORDS.mdb FROM TO OUT.xlsx
FROM and TO are yyyymmdd keys. Runs the export's query on the records file,
writes the same cells and flushes the file, as the program does.
"""
import datetime
import os
import sqlite3
import sys

import xlsxwriter

HEADERS = ["Date Signed Off", "Name", "Email Address", "Telephone", "Country",
           "Agency", "Course", "Instructor", "Agency No"]

QUERY = (
    "SELECT b.Date_Started, a.First_Name, a.Last_Name, a.Email_Address, a.Telephone, a.Country, "
    "Agencies.Name AS AgencyName, d.Name AS CourseName, c.Instructor, c.Agency_No "
    "FROM Students AS a, Student_Courses AS b, Courses AS d, "
    "Agencies INNER JOIN Instructors AS c ON Agencies.ID = c.Agency "
    "WHERE b.Date_Started >= ? AND b.Date_Started <= ? AND a.ID = b.Student_ID "
    "AND b.Instructor_ID = c.ID AND b.Course_ID = d.ID ORDER BY b.Date_Started, b.ID")


def shown(key):
    return "%s/%s/%s" % (key[6:8], key[4:6], key[:4])


def main(db_path, first, last, out_path):
    db = sqlite3.connect("file:%s?mode=ro" % db_path, uri=True)
    book = xlsxwriter.Workbook(out_path)
    sheet = book.add_worksheet()
    title = book.add_format({"bold": True, "font_size": 14})
    header = book.add_format({"bold": True, "underline": 1})
    date_format = book.add_format({"num_format": "Dd mmmm yyyy", "align": "left"})
    sheet.write_string(0, 0, "Ambrix", title)
    sheet.write_string(1, 0, "Courses From: %s To: %s" % (shown(first), shown(last)), title)
    for col, text in enumerate(HEADERS):
        sheet.write_string(3, col, text, header)
    row = 4
    for (key, first_name, last_name, email, telephone, country, agency, course, instructor,
         agency_no) in db.execute(QUERY, (int(first), int(last))):
        key = str(key)
        day = datetime.datetime(int(key[:4]), int(key[4:6]), int(key[6:8]))
        sheet.write_datetime(row, 0, day, date_format)
        for col, text in enumerate((first_name + " " + last_name, email, telephone, country,
                                    agency, course, instructor, agency_no), start=1):
            sheet.write_string(row, col, text)
        row += 1
    db.close()
    book.close()
    # The program flushes its workbook to disk before it takes its name.
    fd = os.open(out_path, os.O_RDONLY)
    try:
        os.fsync(fd)
    finally:
        os.close(fd)


if __name__ == "__main__":
    main(*sys.argv[1:5])
