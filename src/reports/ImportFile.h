#pragma once
// Reading a table of students from a file the school already has: a CSV text
// (comma, semicolon or tab; UTF-8, UTF-16 with or without byte-order mark, or
// Windows-1252) or the first sheet
// of an .xlsx workbook. Plain values out; nothing here touches the records
// or words a message for the user.

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <stdexcept>

// The most columns a file may have, as many as a worksheet holds.
constexpr int kMaxImportColumns = 16384;
// The longest text a cell may hold, as in a workbook. Longer cells are kept
// with one character more than this, so that the import can refuse them
// without the reader holding all of a huge cell.
constexpr int kMaxImportCellChars = 32767;

// One row of the file: the cells that hold text, by column. Empty cells take
// no room, so a row with one value far to the right costs what its text
// costs, and the texts share one string to spare an allocation per cell.
class ImportRow
{
public:
    // Adds the text of a column right of every column added so far; an
    // empty text is not stored. date marks a workbook's date cell, whose text
    // is its date number.
    void append(int column, QStringView text, bool date = false);
    // The text in column, empty when the row holds none there; date, when
    // given, tells whether it is a date cell.
    QString value(int column, bool* date = nullptr) const;
    bool isEmpty() const { return m_cells.isEmpty(); }
    // The cells held, in column order: their count, columns and texts.
    int count() const { return int(m_cells.size()); }
    int columnAt(int i) const { return m_cells.at(i).column & ~kDateBit; }
    QStringView textAt(int i) const;
    // Gives back the room kept for growing once the row is complete.
    void squeeze();

private:
    // Set in a cell's column for a date cell: columns never come near it,
    // and a flag of its own would make every cell a third larger.
    static constexpr qint32 kDateBit = qint32(1) << 30;
    struct Cell
    {
        qint32 column;
        qint32 end; // where the cell's text ends in m_text
    };
    QString m_text;
    QVector<Cell> m_cells;
};

// The rows of the file below its header row, each with the line (CSV) or
// sheet row (workbook) it starts on, so that a rejected row can be found.
struct ImportTable
{
    QStringList headers;
    QVector<ImportRow> rows;
    QVector<int> lines;
    // The columns with a heading or a value in any row, ascending: the ones
    // that can feed a field.
    QVector<int> columns;
    // Workbook date numbers count from 1904 instead of 1900.
    bool dates1904 = false;
};

// Why a file could not be read. detail names the part or position where
// that helps.
class ImportFileError : public std::runtime_error
{
public:
    enum Kind
    {
        Unreadable,     // the file cannot be opened or read
        Empty,          // no header row, or no row below it
        TooLarge,       // more bytes than a student list can sensibly hold
        TooManyRows,    // more than kMaxImportRows rows
        NotWorkbook,    // not a zip, or a zip without a workbook's parts
        BrokenXml,      // a part of the workbook is not well-formed
        UnclosedQuote,  // a quoted CSV field runs to the end of the file; detail is its line
        TooManyColumns, // a CSV record has more than kMaxImportColumns fields; detail is its line
    };
    ImportFileError(Kind kind, const QString& detail = QString());
    Kind kind() const { return m_kind; }
    QString detail() const { return m_detail; }

private:
    Kind m_kind;
    QString m_detail;
};

// The most data rows a file may hold.
constexpr int kMaxImportRows = 1000000;
// The most bytes read from a CSV file, or from any one part of a workbook
// once uncompressed.
constexpr qint64 kMaxImportBytes = qint64(1) << 30;

// Told how far the reading has come (bytes of the file or part); returns
// false to stop, in which case the reader returns an empty table.
using ImportReadProgress = std::function<bool(qint64 done, qint64 total)>;

// Reads path as a workbook when it starts like a zip file or its name ends
// in .xlsx, else as CSV. Throws ImportFileError.
ImportTable ReadImportFile(const QString& path, const ImportReadProgress& keepGoing = {});
