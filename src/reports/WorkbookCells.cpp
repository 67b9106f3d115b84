#include "reports/WorkbookCells.h"
#include "store/DateKey.h"

#include <cerrno>

QByteArray CellUtf8(const QString& text)
{
    // QString always converts to valid UTF-8; a lone surrogate becomes a
    // replacement character rather than a byte that breaks the workbook. The
    // writer takes C strings: a NUL would end the cell, so it is left out.
    QString cell = text.left(kMaxCellChars);
    if (cell.contains(QChar(0)))
        cell.remove(QChar(0));
    return cell.toUtf8();
}

QString DateShown(const QDate& date)
{
    // What the cell shows with "Dd mmmm yyyy".
    return QStringLiteral("%1 %2 %3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(MonthNames().value(date.month() - 1))
        .arg(date.year());
}

bool CannotReplace(int err)
{
    return err == EACCES || err == EPERM || err == EBUSY || err == ETXTBSY || err == EROFS || err == EISDIR ||
           err == EEXIST || err == ENOTEMPTY || err == ENOENT || err == ENOTDIR;
}
