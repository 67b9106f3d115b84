/*
 * Builds the courses-completed workbook from sign-off rows already read. Each worksheet gets a
 * title row, the range text, the translated headers and up to kDataRowsPerSheet data rows, and a
 * longer report continues on further worksheets laid out alike. SignOffDate turns each stored key
 * into a date cell, and the stored text is written instead when a sheet cannot hold that date. The
 * file is opened by StartWorkbook on a ReplacementFile and closed by FinishWorkbook, and one
 * WidthMeter and one set of formats serve every worksheet.
 */
#include "reports/CoursesWorkbook.h"
#include "reports/WorkbookCells.h"
#include "store/DateKey.h"
#include "store/FileReplace.h"
#include "store/RecordStore.h"

#include <QCoreApplication>

#include <xlsxwriter.h>

#include <algorithm>
#include <array>

namespace {
// Must match the length of kHeaders and the cells written per row, which are the date plus eight
// texts.
constexpr int kColumnCount = 9;
// These are only marked for translation here; WriteTitles translates each one under the same
// CoursesWorkbook context, so the two contexts must stay the same.
const char* const kHeaders[kColumnCount] = {QT_TRANSLATE_NOOP("CoursesWorkbook", "Date Signed Off"),
                                            QT_TRANSLATE_NOOP("CoursesWorkbook", "Name"),
                                            QT_TRANSLATE_NOOP("CoursesWorkbook", "Email Address"),
                                            QT_TRANSLATE_NOOP("CoursesWorkbook", "Telephone"),
                                            QT_TRANSLATE_NOOP("CoursesWorkbook", "Country"),
                                            QT_TRANSLATE_NOOP("CoursesWorkbook", "Agency"),
                                            QT_TRANSLATE_NOOP("CoursesWorkbook", "Course"),
                                            QT_TRANSLATE_NOOP("CoursesWorkbook", "Instructor"),
                                            QT_TRANSLATE_NOOP("CoursesWorkbook", "Agency No")};
// Rows count from 0: the title is in row 0, the range in row 1, row 2 stays blank and the headers
// are in row 3.
constexpr int kFirstDataRow = 4; // sheet row 5

} // namespace

QDate SignOffDate(const QString& dateKey)
{
    // Day, month and year are read from the first three parts in that order, so at() needs
    // SplitDateKey to give at least three parts.
    const QStringList parts = SplitDateKey(dateKey);
    bool okDay = false, okMonth = false, okYear = false;
    const int day = parts.at(0).toInt(&okDay);
    const int month = parts.at(1).toInt(&okMonth);
    const int year = parts.at(2).toInt(&okYear);
    // A part that is no number, or a year below 1, gives an invalid date. For example, day 31 and
    // month 2 of a common year count as the first of February plus 30 days, which is the third of
    // March, and month 13 runs into January of the next year.
    if (!okDay || !okMonth || !okYear || year < 1)
        return {};
    // Month and day outside their ranges run on from the first of the year.
    return QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
}

QString ReportRangeText(const QDate& from, const QDate& to)
{
    // Day and month are padded to two digits, so the fifth day of the third month shows as 05/03
    // followed by the year.
    auto shown = [](const QDate& d) {
        return QStringLiteral("%1/%2/%3")
            .arg(d.day(), 2, 10, QLatin1Char('0'))
            .arg(d.month(), 2, 10, QLatin1Char('0'))
            .arg(d.year());
    };
    return QCoreApplication::translate("CoursesWorkbook", "Courses From: %1 To: %2")
        .arg(shown(from), shown(to));
}

namespace {
// The titles go through a writer of their own and the headers through out. ok reports only on the
// titles; whether the headers were written reaches the caller through out.ok().
void WriteTitles(lxw_worksheet* sheet, WidthMeter& meter, const QString& rangeText, lxw_format* title,
                 lxw_format* header, SheetWriter& out, bool* ok)
{
    // The title rows stay out of the fitting: they run on over the empty
    // cells to their right instead of widening the date column.
    SheetWriter titles(sheet, meter, kColumnCount);
    titles.text(0, 0, QStringLiteral("Ambrix"), title);
    titles.text(1, 0, rangeText, title);
    for (int c = 0; c < kColumnCount; ++c)
        out.text(3, c, QCoreApplication::translate("CoursesWorkbook", kHeaders[c]), header, true);
    *ok = titles.ok();
}
} // namespace

// When StartWorkbook cannot begin, its own result is returned. Otherwise FinishWorkbook decides
// the result from stopped and filled.
WorkbookResult WriteCoursesCompletedWorkbook(const QString& path, const QString& rangeText,
                                             const QVector<SignOffRow>& rows,
                                             const WorkbookProgress& keepGoing, QString* reason)
{
    ReplacementFile file(path);
    WorkbookResult failure = WorkbookResult::Saved;
    lxw_workbook* book = StartWorkbook(file, &failure, reason);
    if (!book)
        return failure;

    lxw_format* title = workbook_add_format(book);
    format_set_bold(title);
    format_set_font_size(title, 14);
    lxw_format* header = workbook_add_format(book);
    format_set_bold(header);
    format_set_underline(header, LXW_UNDERLINE_SINGLE);
    lxw_format* dateFormat = AddDateFormat(book);
    const LineFormats lines = AddLineFormats(book);

    WidthMeter meter;
    bool filled = true;
    bool stopped = false;
    const qint64 total = rows.size();
    // done counts the rows written across all worksheets and also indexes rows. Because the loop
    // is a do-while, an empty report still gets one worksheet with its titles and headers.
    qint64 done = 0;
    // One worksheet when the rows fit; further ones, laid out alike, when not.
    do {
        // nullptr lets the library name each worksheet. If a worksheet cannot be added, the book
        // is closed and the result is CannotCreate.
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        if (!sheet) {
            workbook_close(book);
            return WorkbookResult::CannotCreate;
        }
        SheetWriter out(sheet, meter, kColumnCount, lines);
        bool titlesOk = true;
        WriteTitles(sheet, meter, rangeText, title, header, out, &titlesOk);
        // The print layout is given the header row, and a failure there counts against filled just
        // as a failed title does.
        titlesOk = SetPrintLayout(sheet, kFirstDataRow - 1) && titlesOk;
        // For example, 2,000,000 rows put 1,048,572 on the first worksheet and the remaining
        // 951,428 on the second.
        const qint64 end = std::min(total, done + kDataRowsPerSheet);
        for (int row = kFirstDataRow; done < end; ++done, ++row) {
            // keepGoing is asked once every 1024 rows, starting at row 0. A stop leaves done at
            // the first row that was not written.
            if (keepGoing && (done & 1023) == 0 && !keepGoing(done, total)) {
                stopped = true;
                break;
            }
            const SignOffRow& r = rows.at(done);
            // The text fallback still carries dateFormat, so the first column keeps one format.
            const QDate date = SignOffDate(r.dateKey);
            // Dates a sheet cannot hold stay as the stored digits.
            if (SheetHoldsDate(date))
                out.date(row, 0, date, dateFormat);
            else
                out.text(row, 0, r.dateKey, dateFormat);
            // The name joins first and last name with a single space even when either one is
            // empty. The order follows kHeaders from the second column on.
            const QString cells[kColumnCount - 1] = {r.firstName + QLatin1Char(' ') + r.lastName,
                                                     r.email,
                                                     r.telephone,
                                                     r.country,
                                                     r.agency,
                                                     r.course,
                                                     r.instructor,
                                                     r.agencyNo};
            for (int c = 1; c < kColumnCount; ++c)
                out.text(row, c, cells[c - 1]);
        }
        // Widths are set once per worksheet, after all of its rows are written.
        out.setWidths();
        // filled turns false, and stays false, once any worksheet has a failed write.
        filled = filled && titlesOk && out.ok();
    } while (!stopped && done < total);

    return FinishWorkbook(file, book, stopped, filled, reason);
}
