#include "reports/CoursesWorkbook.h"
#include "store/DateKey.h"
#include "store/FileReplace.h"
#include "store/RecordStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <optional>

namespace {
constexpr int kColumnCount = 9;
const char* const kHeaders[kColumnCount] = {QT_TRANSLATE_NOOP("CoursesWorkbook", "Date Signed Off"),
                                            QT_TRANSLATE_NOOP("CoursesWorkbook", "Name"),
                                            QT_TRANSLATE_NOOP("CoursesWorkbook", "Email Address"),
                                            QT_TRANSLATE_NOOP("CoursesWorkbook", "Telephone"),
                                            QT_TRANSLATE_NOOP("CoursesWorkbook", "Country"),
                                            QT_TRANSLATE_NOOP("CoursesWorkbook", "Agency"),
                                            QT_TRANSLATE_NOOP("CoursesWorkbook", "Course"),
                                            QT_TRANSLATE_NOOP("CoursesWorkbook", "Instructor"),
                                            QT_TRANSLATE_NOOP("CoursesWorkbook", "Agency No")};
constexpr int kFirstDataRow = 4; // sheet row 5
// The longest text a cell takes.
constexpr int kMaxCellChars = 32767;

// Column widths as the workbook format defines them: pixels at 96 dpi in the
// default font (Calibri 11, or its metric twin), plus 5 pixels of padding,
// divided by the whole-pixel width of the widest digit.
class WidthMeter
{
public:
    WidthMeter()
    {
        // Measured large, so that hinting does not skew the proportions, and
        // scaled to the pixel size of 11 points at 96 dpi.
        QFont regular;
        regular.setFamilies({QStringLiteral("Calibri"), QStringLiteral("Carlito")});
        regular.setPixelSize(kMeasureSize);
        QFont bold = regular;
        bold.setBold(true);
        m_metrics[0].emplace(regular);
        m_metrics[1].emplace(bold);
        double digit = 0.0;
        for (char c = '0'; c <= '9'; ++c)
            digit = std::max(digit, m_metrics[0]->horizontalAdvance(QLatin1Char(c)) * kScale);
        m_digitPixels = std::max(1.0, std::floor(digit));
    }
    // The text's width in pixels at 96 dpi.
    double pixels(const QString& text, bool bold) { return advance(text, bold ? 1 : 0) * kScale; }
    // The width to hand to the writer for a column that shows pixels of text in full.
    double widthFor(double pixels) const
    {
        // The width the file must hold, padding included.
        const double stored = std::ceil((pixels + kPadding) / m_digitPixels * 256.0) / 256.0;
        // The writer stores (round(w * 7) + 5) / 7 for a width w (the digit
        // width and padding of its default font): the smallest w that
        // stores at least the width asked for.
        const double width = std::ceil(stored * kWriterDigit - kPadding - 1e-9) / kWriterDigit;
        return std::min(width, kMaxWidth);
    }

private:
    static constexpr int kMeasureSize = 440;
    static constexpr double kScale = (11.0 * 96.0 / 72.0) / kMeasureSize;
    static constexpr double kPadding = 5.0;
    static constexpr double kMaxWidth = 255.0;
    static constexpr double kWriterDigit = 7.0;

    // A report measures hundreds of thousands of cells, most of them repeats
    // or plain alphabetic text: repeats come from a cache, and text in scripts
    // that need no shaping is summed from per-character advances.
    double advance(const QString& text, int style)
    {
        auto cached = m_texts[style].constFind(text);
        if (cached != m_texts[style].cend())
            return *cached;
        double width = 0.0;
        bool simple = true;
        for (QChar c : text) {
            const ushort u = c.unicode();
            // Latin, Greek and Cyrillic without combining marks.
            if (u >= 0x0530 || (u >= 0x0300 && u < 0x0370)) {
                simple = false;
                break;
            }
            double& w = m_chars[style][u];
            if (w == 0.0)
                w = m_metrics[style]->horizontalAdvance(c) + 1e-9;
            width += w;
        }
        if (!simple)
            width = m_metrics[style]->horizontalAdvance(text);
        if (m_texts[style].size() < kCachedTexts)
            m_texts[style].insert(text, width);
        return width;
    }

    static constexpr qsizetype kCachedTexts = 20000;
    std::optional<QFontMetricsF> m_metrics[2];
    std::array<double, 0x0530> m_chars[2] = {};
    QHash<QString, double> m_texts[2];
    double m_digitPixels = 7.0;
};

QByteArray Utf8(const QString& text)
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

class SheetWriter
{
public:
    SheetWriter(lxw_worksheet* sheet, WidthMeter& meter) : m_sheet(sheet), m_meter(meter)
    {
        m_widest.fill(0.0);
    }

    void text(int row, int col, const QString& value, lxw_format* format = nullptr, bool bold = false)
    {
        const QByteArray utf8 = Utf8(value);
        track(worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(col), utf8.constData(), format));
        fit(col, value, bold);
    }
    void date(int row, int col, const QDate& value, lxw_format* format)
    {
        lxw_datetime dt = {value.year(), value.month(), value.day(), 0, 0, 0.0};
        track(worksheet_write_datetime(m_sheet, lxw_row_t(row), lxw_col_t(col), &dt, format));
        fit(col, DateShown(value), false);
    }
    void setWidths()
    {
        for (int c = 0; c < kColumnCount; ++c)
            track(worksheet_set_column(m_sheet, lxw_col_t(c), lxw_col_t(c), m_meter.widthFor(m_widest[c]),
                                       nullptr));
    }
    bool ok() const { return m_ok; }

private:
    void track(lxw_error e)
    {
        if (e != LXW_NO_ERROR)
            m_ok = false;
    }
    void fit(int col, const QString& value, bool bold)
    {
        m_widest[col] = std::max(m_widest[col], m_meter.pixels(value, bold));
    }

    lxw_worksheet* m_sheet;
    WidthMeter& m_meter;
    std::array<double, kColumnCount> m_widest;
    bool m_ok = true;
};
} // namespace

QDate SignOffDate(const QString& dateKey)
{
    const QStringList parts = SplitDateKey(dateKey);
    bool okDay = false, okMonth = false, okYear = false;
    const int day = parts.at(0).toInt(&okDay);
    const int month = parts.at(1).toInt(&okMonth);
    const int year = parts.at(2).toInt(&okYear);
    if (!okDay || !okMonth || !okYear || year < 1)
        return {};
    // Month and day outside their ranges run on from the first of the year.
    return QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
}

QString ReportRangeText(const QDate& from, const QDate& to)
{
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
// Failures where the chosen file is in use or may not be replaced, or the
// folder takes no new file: the user can mend those by closing the file or
// choosing another place.
bool CannotReplace(int err)
{
    return err == EACCES || err == EPERM || err == EBUSY || err == ETXTBSY || err == EROFS || err == EISDIR ||
           err == EEXIST || err == ENOTEMPTY || err == ENOENT || err == ENOTDIR;
}

void WriteTitles(lxw_worksheet* sheet, WidthMeter& meter, const QString& rangeText, lxw_format* title,
                 lxw_format* header, SheetWriter& out, bool* ok)
{
    // The title rows stay out of the fitting: they run on over the empty
    // cells to their right instead of widening the date column.
    SheetWriter titles(sheet, meter);
    titles.text(0, 0, QStringLiteral("Ambrix"), title);
    titles.text(1, 0, rangeText, title);
    for (int c = 0; c < kColumnCount; ++c)
        out.text(3, c, QCoreApplication::translate("CoursesWorkbook", kHeaders[c]), header, true);
    *ok = titles.ok();
}
} // namespace

WorkbookResult WriteCoursesCompletedWorkbook(const QString& path, const QString& rangeText,
                                             const QVector<SignOffRow>& rows,
                                             const WorkbookProgress& keepGoing, QString* reason)
{
    ReplacementFile file(path);
    QString why;
    if (!file.open(&why)) {
        if (reason)
            *reason = why;
        return CannotReplace(file.lastError()) ? WorkbookResult::SaveFailed : WorkbookResult::WriteFailed;
    }
    const QByteArray tempName = QFile::encodeName(file.tempPath());
    lxw_workbook_options options = {};
    // Rows go to disk as they are finished, so that memory stays flat however
    // many sign-offs the range holds. Rows must then be written top to bottom.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(tempName.constData(), &options);
    if (!book)
        return WorkbookResult::CannotCreate;

    lxw_format* title = workbook_add_format(book);
    format_set_bold(title);
    format_set_font_size(title, 14);
    lxw_format* header = workbook_add_format(book);
    format_set_bold(header);
    format_set_underline(header, LXW_UNDERLINE_SINGLE);
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "Dd mmmm yyyy");
    format_set_align(dateFormat, LXW_ALIGN_LEFT);

    WidthMeter meter;
    bool filled = true;
    bool stopped = false;
    const qint64 total = rows.size();
    qint64 done = 0;
    // One worksheet when the rows fit; further ones, laid out alike, when not.
    do {
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        if (!sheet) {
            workbook_close(book);
            return WorkbookResult::CannotCreate;
        }
        SheetWriter out(sheet, meter);
        bool titlesOk = true;
        WriteTitles(sheet, meter, rangeText, title, header, out, &titlesOk);
        const qint64 end = std::min(total, done + kDataRowsPerSheet);
        for (int row = kFirstDataRow; done < end; ++done, ++row) {
            if (keepGoing && (done & 1023) == 0 && !keepGoing(done, total)) {
                stopped = true;
                break;
            }
            const SignOffRow& r = rows.at(done);
            const QDate date = SignOffDate(r.dateKey);
            // Dates a sheet cannot hold stay as the stored digits.
            if (date.isValid() && date.year() >= 1900 && date.year() <= 9999)
                out.date(row, 0, date, dateFormat);
            else
                out.text(row, 0, r.dateKey, dateFormat);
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
        out.setWidths();
        filled = filled && titlesOk && out.ok();
    } while (!stopped && done < total);

    const lxw_error closed = workbook_close(book);
    if (stopped) {
        file.discard();
        return WorkbookResult::Cancelled;
    }
    if (!filled || closed != LXW_NO_ERROR) {
        if (reason)
            *reason = QString::fromUtf8(
                lxw_strerror(closed != LXW_NO_ERROR ? closed : LXW_ERROR_MEMORY_MALLOC_FAILED));
        return WorkbookResult::WriteFailed;
    }
    if (!file.commit(&why)) {
        if (reason)
            *reason = why;
        return CannotReplace(file.lastError()) ? WorkbookResult::SaveFailed : WorkbookResult::WriteFailed;
    }
    return WorkbookResult::Saved;
}
