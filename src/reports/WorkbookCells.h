#pragma once
// What every workbook the program writes shares: column widths measured as
// the workbook format defines them, cell texts the writer takes safely, and
// the failures a user can mend by choosing another file.

#include <QByteArray>
#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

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

// The longest text a cell takes.
constexpr int kMaxCellChars = 32767;

// What a cell holds of a text: all of it, or its first kMaxCellChars
// characters (one fewer where the cut would split a character in two).
QStringView WorkbookCellText(QStringView text);
// The cell's text as the writer must get it: valid UTF-8, at most
// kMaxCellChars characters, without NUL.
QByteArray CellUtf8(const QString& text);
// A column's letters as a sheet shows them: "A" for 0, "AA" for 26.
QString ColumnLetters(int column);

// The cells whose text was longer than a cell holds and had to be
// shortened, so that the user can be told: the first few, and how many in all.
struct ShortenedCells
{
    struct Place
    {
        QString sheet;
        QString heading; // the column's heading
        int row = 0;     // counted from 0, as the writer counts
        int column = 0;
    };
    static constexpr int kNamed = 5;
    QVector<Place> first;
    qint64 count = 0;
};
// What a date cell shows with the number format "Dd mmmm yyyy".
QString DateShown(const QDate& date);
// Failures where the chosen file is in use or may not be replaced, or the
// folder takes no new file (errno values).
bool CannotReplace(int err);

// The number format of date cells: "05 March 2004", left-aligned like text.
lxw_format* AddDateFormat(lxw_workbook* book);
// Whether a sheet can hold the date as a date cell (else it stays text).
inline bool SheetHoldsDate(const QDate& date)
{
    return date.isValid() && date.year() >= 1900 && date.year() <= 9999;
}

// The formats a text of several lines needs: its cell's, which wraps, and
// its row's, so that the row's other cells start at the top beside it.
struct LineFormats
{
    lxw_format* wrap = nullptr;
    lxw_format* row = nullptr;
};
LineFormats AddLineFormats(lxw_workbook* book);

// Prints the sheet in landscape, one page wide and as many tall as it
// takes, with the heading row on every page and "page / pages" at the foot.
// False when the writer refused a setting.
bool SetPrintLayout(lxw_worksheet* sheet, int headingRow);

// Writes the cells of one worksheet and widens each column to its widest
// cell; a cell of several lines counts by its longest line. A text of
// several lines, written without a format of its own, wraps, and its row
// is as tall as its lines (the writer cannot fit rows itself).
class SheetWriter
{
public:
    SheetWriter(lxw_worksheet* sheet, WidthMeter& meter, int columns, const LineFormats& lines = {})
        : m_sheet(sheet), m_meter(meter), m_widest(size_t(columns), 0.0), m_wrapAt(size_t(columns), 0.0),
          m_lines(lines)
    {
    }

    // Texts of the column wider than pixels wrap at that width, on as many
    // lines as their words take, instead of widening the column: a long
    // comment must not make the sheet too wide to print.
    void wrapAt(int col, double pixels) { m_wrapAt[size_t(col)] = pixels; }

    // Notes every text that has to be shortened in log, as a cell of the
    // sheet named sheet, whose columns have the given headings.
    void logShortened(ShortenedCells* log, const QString& sheet, const QStringList& headings)
    {
        m_log = log;
        m_sheetName = sheet;
        m_headings = headings;
    }

    void text(int row, int col, const QString& value, lxw_format* format = nullptr, bool bold = false)
    {
        startRow(row);
        const QStringView held = WorkbookCellText(value);
        const int lines = fit(col, held, bold);
        if (lines > 1 && !format)
            format = m_lines.wrap;
        m_rowLines = std::max(m_rowLines, lines);
        // Written as a string, never as a formula: a name may start with "=".
        track(worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(col), CellUtf8(value).constData(),
                                     format));
        if (held.size() < value.size() && m_log) {
            if (m_log->first.size() < ShortenedCells::kNamed)
                m_log->first.append({m_sheetName, m_headings.value(col), row, col});
            ++m_log->count;
        }
    }
    void date(int row, int col, const QDate& value, lxw_format* format)
    {
        startRow(row);
        lxw_datetime dt = {value.year(), value.month(), value.day(), 0, 0, 0.0};
        track(worksheet_write_datetime(m_sheet, lxw_row_t(row), lxw_col_t(col), &dt, format));
        fit(col, DateShown(value), false);
    }
    void number(int row, int col, qint64 value)
    {
        startRow(row);
        track(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(col), double(value), nullptr));
        fit(col, QString::number(value), false);
    }
    // Once every row is written.
    void setWidths()
    {
        finishRow();
        for (size_t c = 0; c < m_widest.size(); ++c)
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
    // Widens the column for the text and returns the lines the cell shows.
    int fit(int col, QStringView shown, bool bold)
    {
        double& widest = m_widest[size_t(col)];
        const double wrap = m_wrapAt[size_t(col)];
        int lines = 0;
        for (QStringView line : shown.tokenize(QLatin1Char('\n'))) {
            const double pixels = m_meter.pixels(line.toString(), bold);
            if (wrap > 0 && pixels > wrap) {
                widest = std::max(widest, wrap);
                lines += wrappedLines(line, wrap, bold);
            } else {
                widest = std::max(widest, pixels);
                ++lines;
            }
        }
        return std::max(lines, 1);
    }
    // The lines a text takes when wrapped at width: words go on while they
    // fit, and a word wider than a line runs on over the next.
    int wrappedLines(QStringView text, double width, bool bold)
    {
        const double space = m_meter.pixels(QStringLiteral(" "), bold);
        int lines = 1;
        double used = 0.0;
        for (QStringView word : text.tokenize(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            double pixels = m_meter.pixels(word.toString(), bold);
            if (used > 0.0 && used + space + pixels <= width) {
                used += space + pixels;
                continue;
            }
            if (used > 0.0)
                ++lines;
            for (; pixels > width; pixels -= width)
                ++lines;
            used = pixels;
        }
        return lines;
    }
    // A row's height is set while it is the row being written: the writer
    // puts each row on disk as the next begins.
    void startRow(int row)
    {
        if (row == m_row)
            return;
        finishRow();
        m_row = row;
    }
    void finishRow()
    {
        // Calibri 11, the sheet's font, takes 15 points a line (the default
        // row height); a row holds no more than 409 points.
        if (m_rowLines > 1)
            track(worksheet_set_row(m_sheet, lxw_row_t(m_row),
                                    std::min(409.0, m_rowLines * LXW_DEF_ROW_HEIGHT), m_lines.row));
        m_rowLines = 1;
    }

    lxw_worksheet* m_sheet;
    WidthMeter& m_meter;
    std::vector<double> m_widest;
    std::vector<double> m_wrapAt; // 0: the column widens instead
    LineFormats m_lines;
    int m_row = -1;
    int m_rowLines = 1;
    bool m_ok = true;
    ShortenedCells* m_log = nullptr;
    QString m_sheetName;
    QStringList m_headings;
};

class ReplacementFile;
enum class WorkbookResult;

// Starts a workbook under the file's temporary name, writing rows to disk as
// they are finished so that memory stays flat however many rows there are
// (rows must then go top to bottom). Null when it could not be started, with
// *failure (and *reason) saying why.
lxw_workbook* StartWorkbook(ReplacementFile& file, WorkbookResult* failure, QString* reason);
// Closes the workbook and puts the file in place when it was written whole;
// a stopped export leaves nothing behind.
WorkbookResult FinishWorkbook(ReplacementFile& file, lxw_workbook* book, bool stopped, bool whole,
                              QString* reason);
