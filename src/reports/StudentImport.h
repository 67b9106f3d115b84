#pragma once
// Students brought in from a table read by ImportFile: which column feeds
// which field of the card, the checks the entry form makes, and the writing
// of all accepted rows in one transaction. No window is needed, so the
// benchmark can time it as the window runs it.

#include "reports/ImportFile.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <array>
#include <functional>
#include <optional>

// The card's fields, in the entry form's order.
enum ImportField
{
    FieldFirstName,
    FieldLastName,
    FieldDateOfBirth,
    FieldAddress,
    FieldCountry,
    FieldTelephone,
    FieldEmail,
    FieldComments,
    FieldMedical,
    FieldInsurance,
    kImportFieldCount
};

// The field's caption as the entry form labels it, without the colon.
QString ImportFieldCaption(int field);
// The object name of the field's column choice in the mapping window.
QString ImportFieldControl(int field);
// Fields the entry form will not save empty.
bool ImportFieldRequired(int field);

// For each field, the column of the table that feeds it, or -1.
using ImportMapping = std::array<int, kImportFieldCount>;

// Guesses the mapping from the header texts, in English and German; a
// column feeds at most one field.
ImportMapping GuessImportMapping(const QStringList& headers);

// A date of birth as a spreadsheet writes it: dd/mm/yyyy (also with '.' or
// '-'), yyyy-mm-dd, or a date number counted from 1900 (from 1904 when
// dates1904 is set). The day must exist, as the entry form requires.
std::optional<QDate> ParseImportDate(const QString& text, bool dates1904);

// A flag cell counts as set for "True", "Yes", "Ja", "Wahr", "X", "Y", "J"
// and "1", in any letter case; anything else, the empty cell included, is
// not set.
bool ParseImportFlag(const QString& text);

struct RejectedRow
{
    int line = 0;   // file line or sheet row
    QString reason; // every problem of the row, joined
};

struct ImportOutcome
{
    qint64 skipped = 0; // already in the records (or earlier in the file)
    QVector<RejectedRow> rejected;
    QVector<qint32> addedIds; // the rows added, in the file's order
    bool cancelled = false; // nothing was written
};

// Told how many rows are done; returns false to stop.
using ImportProgress = std::function<bool(qint64 done, qint64 total)>;

// Checks every row as the entry form would, and refuses a text longer than
// kMaxImportCellChars or holding a control character (a tab aside, and line
// breaks in the address and the comments). Adds the accepted rows in one
// transaction of the records file; a stop rolls everything back. With skipExisting, a row whose
// names (letter case ignored) and date of birth match a stored card, or an
// earlier row of the file, is skipped. Store errors throw StoreError.
ImportOutcome ImportStudents(const ImportTable& table, const ImportMapping& mapping, bool skipExisting,
                             const ImportProgress& keepGoing = {});

// Writes the rejected rows, one a line ("Line N: reason"), for the file
// named source; false with the reason when the file cannot be written.
bool WriteRejectedRows(const QString& path, const QString& source, const QVector<RejectedRow>& rows,
                       QString* error);
