/*
 * Helpers shared by every workbook export. They cut and convert cell texts to what the xlsxwriter
 * library takes, name columns and dates as a sheet shows them, add the common formats and print
 * layout, and open and close a workbook through a ReplacementFile. StartWorkbook must come first
 * and FinishWorkbook last, and their failures are sorted into WorkbookResult values.
 */
#include "reports/WorkbookCells.h"
#include "reports/CoursesWorkbook.h"
#include "store/DateKey.h"
#include "store/FileReplace.h"

#include <QFile>

#include <cerrno>

QStringView WorkbookCellText(QStringView text)
{
    if (text.size() <= kMaxCellChars)
        return text;
    // If the last kept character is the first half of a surrogate pair, it is dropped too, so
    // 32766 characters are kept and no half character reaches the cell.
    const qsizetype n = text.at(kMaxCellChars - 1).isHighSurrogate() ? kMaxCellChars - 1 : kMaxCellChars;
    return text.first(n);
}

QByteArray CellUtf8(const QString& text)
{
    // QString always converts to valid UTF-8; a lone surrogate becomes a
    // replacement character rather than a byte that breaks the workbook. The
    // writer takes C strings: a NUL would end the cell, so it is left out.
    QString cell = WorkbookCellText(text).toString();
    if (cell.contains(QChar(0)))
        cell.remove(QChar(0));
    return cell.toUtf8();
}

QString ColumnLetters(int column)
{
    QString letters;
    // A base 26 without a zero digit: column 27 gives n = 28 and 'B', then n = 1 and 'A', so "AB";
    // column 701 gives "ZZ".
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QLatin1Char(char('A' + (n - 1) % 26)));
    return letters;
}

QString DateShown(const QDate& date)
{
    // What the cell shows with "Dd mmmm yyyy".
    return QStringLiteral("%1 %2 %3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(MonthNames().value(date.month() - 1))
        .arg(date.year());
}

lxw_format* AddDateFormat(lxw_workbook* book)
{
    lxw_format* format = workbook_add_format(book);
    format_set_num_format(format, "Dd mmmm yyyy");
    format_set_align(format, LXW_ALIGN_LEFT);
    // At the top of a row made taller for a text of several lines, as the
    // row's other cells are.
    format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
    return format;
}

LineFormats AddLineFormats(lxw_workbook* book)
{
    LineFormats formats;
    formats.wrap = workbook_add_format(book);
    format_set_text_wrap(formats.wrap);
    format_set_align(formats.wrap, LXW_ALIGN_VERTICAL_TOP);
    formats.row = workbook_add_format(book);
    format_set_align(formats.row, LXW_ALIGN_VERTICAL_TOP);
    return formats;
}

bool SetPrintLayout(lxw_worksheet* sheet, int headingRow)
{
    worksheet_set_landscape(sheet);
    worksheet_fit_to_pages(sheet, 1, 0);
    return worksheet_repeat_rows(sheet, lxw_row_t(headingRow), lxw_row_t(headingRow)) == LXW_NO_ERROR &&
           worksheet_set_footer(sheet, "&C&P / &N") == LXW_NO_ERROR;
}

bool CannotReplace(int err)
{
    // These errno values mean the file or its folder will not take the new file, which choosing
    // another file can mend; any other error counts as a write failure.
    return err == EACCES || err == EPERM || err == EBUSY || err == ETXTBSY || err == EROFS || err == EISDIR ||
           err == EEXIST || err == ENOTEMPTY || err == ENOENT || err == ENOTDIR;
}

lxw_workbook* StartWorkbook(ReplacementFile& file, WorkbookResult* failure, QString* reason)
{
    QString why;
    if (!file.open(&why)) {
        if (reason)
            *reason = why;
        *failure = CannotReplace(file.lastError()) ? WorkbookResult::SaveFailed : WorkbookResult::WriteFailed;
        return nullptr;
    }
    const QByteArray tempName = QFile::encodeName(file.writePath());
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(tempName.constData(), &options);
    if (!book)
        *failure = WorkbookResult::CannotCreate;
    return book;
}

WorkbookResult FinishWorkbook(ReplacementFile& file, lxw_workbook* book, bool stopped, bool whole,
                              QString* reason)
{
    // The workbook is closed before anything else on every path, so the library is done with it
    // even when the export was stopped.
    const lxw_error closed = workbook_close(book);
    if (stopped) {
        file.discard();
        return WorkbookResult::Cancelled;
    }
    // An incomplete write with a clean close has no error code of its own, so the reason given is
    // the library's text for a failed memory allocation.
    if (!whole || closed != LXW_NO_ERROR) {
        if (reason)
            *reason = QString::fromUtf8(
                lxw_strerror(closed != LXW_NO_ERROR ? closed : LXW_ERROR_MEMORY_MALLOC_FAILED));
        return WorkbookResult::WriteFailed;
    }
    QString why;
    if (!file.commit(&why)) {
        if (reason)
            *reason = why;
        return CannotReplace(file.lastError()) ? WorkbookResult::SaveFailed : WorkbookResult::WriteFailed;
    }
    return WorkbookResult::Saved;
}
