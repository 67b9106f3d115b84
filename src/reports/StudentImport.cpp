/*
 * Turns the rows of an imported table into student cards. Header texts are folded to lower-case
 * letters and matched against alias lists to guess which columns feed which field.
 * ImportFieldValue builds each field's text from its columns. ImportStudents checks every row as
 * the entry form would, rejects or skips rows, and adds the rest inside one transaction that
 * commits only after the last progress check. The added IDs are announced once after the commit,
 * and the rejected rows can be written to a text file.
 */
#include "reports/StudentImport.h"
#include "store/DateKey.h"
#include "store/ChangeNotifier.h"
#include "store/FileReplace.h"
#include "store/RecordStore.h"
#include "students/StudentRecords.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>

namespace {
// One entry of kFields. The caption is only marked for translation here; ImportFieldCaption
// translates it under the same "StudentImport" context. control names the mapping window's column
// choice, and a required field is rejected when empty.
struct FieldInfo
{
    const char* caption;
    const char* control;
    bool required;
    // Header texts that name the field, folded to lower-case letters only
    // ("E-Mail" is "email", "Straße" is "strasse").
    std::initializer_list<const char*> aliases;
};

// Indexed by ImportField values, so the entries must stay in the enum's order. Within a field the
// aliases are tried in their listed order, so an earlier alias wins when several name columns.
const FieldInfo kFields[kImportFieldCount] = {
    {QT_TRANSLATE_NOOP("StudentImport", "First Name"),
     "cmbFirstName",
     true,
     {"firstname", "first", "forename", "givenname", "vorname", "rufname"}},
    {QT_TRANSLATE_NOOP("StudentImport", "Last Name"),
     "cmbLastName",
     true,
     {"lastname", "surname", "familyname", "last", "nachname", "familienname", "zuname"}},
    {QT_TRANSLATE_NOOP("StudentImport", "Date of Birth"),
     "cmbDateOfBirth",
     true,
     {"dateofbirth", "dob", "birthdate", "birthday", "born", "geburtsdatum", "geburtstag", "geboren",
      "gebdatum", "geb"}},
    {QT_TRANSLATE_NOOP("StudentImport", "Address"),
     "cmbAddress",
     true,
     {"address", "streetaddress", "street", "adresse", "anschrift", "strasse", "postanschrift"}},
    {QT_TRANSLATE_NOOP("StudentImport", "Country"),
     "cmbCountry",
     true,
     {"country", "land", "staat", "countryofresidence"}},
    {QT_TRANSLATE_NOOP("StudentImport", "Telephone"),
     "cmbTelephone",
     false,
     {"telephone", "phone", "tel", "phonenumber", "telephonenumber", "mobile", "telefon", "telefonnummer",
      "handy", "mobil", "mobiltelefon"}},
    {QT_TRANSLATE_NOOP("StudentImport", "Email"),
     "cmbEmail",
     false,
     {"email", "emailaddress", "mail", "emailadresse", "mailadresse", "epost"}},
    {QT_TRANSLATE_NOOP("StudentImport", "Comments"),
     "cmbComments",
     false,
     {"comments", "comment", "notes", "note", "remarks", "kommentar", "kommentare", "bemerkung",
      "bemerkungen", "notiz", "notizen", "anmerkung", "anmerkungen"}},
    {QT_TRANSLATE_NOOP("StudentImport", "Medical"),
     "cmbMedical",
     false,
     {"medical", "medicalcertificate", "medizinisch", "attest", "tauglichkeit"}},
    {QT_TRANSLATE_NOOP("StudentImport", "Insurance"),
     "cmbInsurance",
     false,
     {"insurance", "insured", "versicherung", "versichert"}},
};

// The parts of an address that lists keep in columns of their own.
const std::initializer_list<const char*> kHouseNumber = {"hausnummer", "hausnr", "housenumber", "houseno"};
const std::initializer_list<const char*> kPostcode = {"plz",        "postleitzahl", "postcode",
                                                      "postalcode", "zip",          "zipcode"};
const std::initializer_list<const char*> kTown = {"ort", "stadt", "town", "city", "wohnort", "ortschaft"};

// Why a text cannot go on the card as it is, or nothing: longer than a
// workbook cell (the export could not give it back whole), or holding a
// control character, which no box of the entry form takes and the search
// cannot find. A tab may stay, and line breaks in the boxes of several lines.
QString ContentProblem(int field, const QString& text)
{
    // The length is checked first, so a text that is too long is reported for that alone; of the
    // control characters, only the first is named.
    const QString caption = ImportFieldCaption(field);
    if (text.size() > kMaxImportCellChars)
        return QCoreApplication::translate("StudentImport", "%1 is longer than %L2 characters")
            .arg(caption)
            .arg(kMaxImportCellChars);
    const bool lines = field == FieldAddress || field == FieldComments;
    for (QChar c : text) {
        if (c.category() != QChar::Other_Control || c == QLatin1Char('\t'))
            continue;
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (lines)
                continue;
            return QCoreApplication::translate("StudentImport", "%1 holds a line break").arg(caption);
        }
        // The code point is shown with at least four upper-case hex digits: 0x1B gives "1b", then
        // "1B", then "001B".
        return QCoreApplication::translate("StudentImport", "%1 holds a control character (U+%2)")
            .arg(caption, QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')));
    }
    return {};
}

QString Folded(const QString& header)
{
    QString out;
    // Everything but letters is dropped, digits included: "E-Mail 2:" folds to "email", and
    // "Geb.-Datum" to "gebdatum".
    for (QChar c : header.toCaseFolded()) {
        if (c == QChar(0x00DF))
            out += QLatin1String("ss");
        else if (c.isLetter())
            out += c;
    }
    return out;
}
} // namespace

QString ImportFieldCaption(int field)
{
    return QCoreApplication::translate("StudentImport", kFields[field].caption);
}

QString ImportFieldControl(int field)
{
    return QString::fromLatin1(kFields[field].control);
}

bool ImportFieldRequired(int field)
{
    return kFields[field].required;
}

bool ImportFieldJoins(int field)
{
    return field == FieldAddress || field == FieldComments;
}

ImportMapping GuessImportMapping(const QStringList& headers)
{
    QStringList folded;
    for (const QString& h : headers)
        folded << Folded(h);
    QVector<bool> used(headers.size(), false);
    // The first unused column named by one of the aliases, or -1. Exact names
    // first, so that "Name" beside "First name" never takes the first name;
    // then headers that begin with a name ("E-Mail privat").
    auto take = [&folded, &used](std::initializer_list<const char*> aliases, int pass) {
        for (const char* alias : aliases) {
            const QLatin1String a(alias);
            for (int c = 0; c < folded.size(); ++c) {
                if (used[c])
                    continue;
                // A prefix match needs an alias of at least five letters, so short aliases such as
                // "land" or "geb" cannot take headers like "landkreis" or "geburtsort".
                if (pass == 0 ? folded[c] == a : (a.size() >= 5 && folded[c].startsWith(a))) {
                    used[c] = true;
                    return c;
                }
            }
        }
        return -1;
    };
    std::array<int, kImportFieldCount> first;
    first.fill(-1);
    int house = -1, postcode = -1, town = -1;
    const std::pair<int*, std::initializer_list<const char*>> parts[] = {
        {&house, kHouseNumber}, {&postcode, kPostcode}, {&town, kTown}};
    // Each pass goes field by field in enum order and then over the address parts, so in each pass
    // an earlier field gets the first claim on a column. A field found in pass 0 is not looked for
    // again in pass 1.
    for (int pass = 0; pass < 2; ++pass) {
        for (int f = 0; f < kImportFieldCount; ++f)
            if (first[f] < 0)
                first[f] = take(kFields[f].aliases, pass);
        for (const auto& [part, aliases] : parts)
            if (*part < 0)
                *part = take(aliases, pass);
    }

    ImportMapping mapping;
    for (int f = 0; f < kImportFieldCount; ++f)
        if (first[f] >= 0)
            mapping[f].append(ImportPart{first[f]});
    // As a letter shows it: "Street 5", a line break, "Postcode Town". A
    // house number alone is no address.
    ImportSource& address = mapping[FieldAddress];
    // Example: the headers "Strasse", "Hausnr", "PLZ" and "Ort" give the address column 0, then 1
    // after a space, 2 after a line break and 3 after a space. Postcode and town are appended even
    // when no street column was found.
    if (house >= 0 && !address.isEmpty())
        address.append({house, ImportJoiner::Space});
    if (postcode >= 0)
        address.append({postcode, ImportJoiner::LineBreak});
    if (town >= 0)
        address.append({town, postcode >= 0 ? ImportJoiner::Space : ImportJoiner::LineBreak});
    return mapping;
}

QString ImportCellText(const ImportTable& table, const ImportRow& row, int column)
{
    bool date = false;
    // Only a cell that row.value reports as a workbook date is read as a date number, in the
    // table's date system; if it does not parse, its text stays as it is.
    const QString text = row.value(column, &date);
    if (date) {
        if (const std::optional<QDate> day = ParseImportDate(text, table.dates1904))
            return DateKeyToDisplay(DateKey(*day));
    }
    return text;
}

QString ImportFieldValue(const ImportTable& table, const ImportRow& row, const ImportSource& source)
{
    // A single column's text comes back untrimmed. A field with no columns skips the loop and
    // comes back empty.
    if (source.size() == 1)
        return ImportCellText(table, row, source.first().column);
    QString joined;
    // Where columns are left out for being empty, the stronger of their
    // joiners stays: a street and a town without a postcode still take two
    // lines.
    ImportJoiner joiner = ImportJoiner::Space;
    // Example: street "Street 5", an empty postcode marked LineBreak, and town "Town" marked
    // Space. The empty postcode sets joiner to LineBreak, and the town's Space does not lower it,
    // giving "Street 5\nTown". The joiner falls back to Space only after a text is appended.
    for (qsizetype i = 0; i < source.size(); ++i) {
        if (i > 0 && source.at(i).before == ImportJoiner::LineBreak)
            joiner = ImportJoiner::LineBreak;
        const QString text = ImportCellText(table, row, source.at(i).column).trimmed();
        if (text.isEmpty())
            continue;
        if (!joined.isEmpty())
            joined += joiner == ImportJoiner::LineBreak ? QLatin1Char('\n') : QLatin1Char(' ');
        joined += text;
        joiner = ImportJoiner::Space;
    }
    return joined;
}

QVector<int> UnmappedImportColumns(const ImportTable& table, const ImportMapping& mapping)
{
    QSet<int> taken;
    for (const ImportSource& source : mapping)
        for (const ImportPart& part : source)
            taken.insert(part.column);
    QVector<int> left;
    for (int column : table.columns)
        if (!taken.contains(column))
            left << column;
    return left;
}

std::optional<QDate> ParseImportDate(const QString& text, bool dates1904)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // A date number, possibly with a time of day after the point.
    const QString whole = t.section(QLatin1Char('.'), 0, 0);
    bool isNumber = false;
    const qint64 serial = whole.toLongLong(&isNumber);
    const QString fraction = t.mid(whole.size() + 1);
    bool fractionOk = true;
    for (QChar c : fraction)
        fractionOk = fractionOk && c.isDigit();
    if (isNumber && whole.size() <= 7 && fractionOk && !whole.startsWith(QLatin1Char('+')) &&
        !whole.startsWith(QLatin1Char('-')) && t.count(QLatin1Char('.')) <= 1) {
        if (serial < 1)
            return std::nullopt;
        QDate date;
        // In the 1904 system, serial 1 is 2 January 1904. In the 1900 system, serials below 60
        // count from 31 December 1899, so 1 is 1 January 1900 and 59 is 28 February 1900. Serials
        // above 60 count from 30 December 1899, so 61 is 1 March 1900.
        if (dates1904)
            date = QDate(1904, 1, 1).addDays(serial);
        else if (serial == 60)
            return std::nullopt; // the 29 February 1900 that spreadsheets count but never was
        else
            date = QDate(1899, 12, serial < 60 ? 31 : 30).addDays(serial);
        if (!date.isValid() || date.year() > 9999)
            return std::nullopt;
        return date;
    }
    // Day, month and year, or year, month and day, split at one kind of separator.
    for (QChar sep : {QLatin1Char('/'), QLatin1Char('.'), QLatin1Char('-')}) {
        const QStringList parts = t.split(sep);
        if (parts.size() != 3)
            continue;
        if (parts.at(0).trimmed().size() == 4)
            return ParseDateParts(parts.at(2), parts.at(1), parts.at(0));
        return ParseDateParts(parts.at(0), parts.at(1), parts.at(2));
    }
    return std::nullopt;
}

bool ParseImportFlag(const QString& text)
{
    static const QSet<QString> yes = {QStringLiteral("true"), QStringLiteral("yes"), QStringLiteral("ja"),
                                      QStringLiteral("wahr"), QStringLiteral("x"),   QStringLiteral("y"),
                                      QStringLiteral("j"),    QStringLiteral("1")};
    return yes.contains(text.trimmed().toCaseFolded());
}

ImportOutcome ImportStudents(const ImportTable& table, const ImportMapping& mapping, bool skipExisting,
                             const ImportProgress& keepGoing)
{
    ImportOutcome outcome;
    auto db = OpenRecordStore();
    // The cancel paths return before tx.commit(), so the rows added so far are never committed.
    Transaction tx(*db);

    QSet<QString> existing;
    // Only with skipExisting are the stored cards read, each keyed by StudentKey from its names
    // and date of birth.
    if (skipExisting) {
        Statement st(*db, QStringLiteral("SELECT First_Name, Last_Name, Date_of_Birth FROM Students"));
        const int first = st.column(QStringLiteral("First_Name"));
        const int last = st.column(QStringLiteral("Last_Name"));
        const int dob = st.column(QStringLiteral("Date_of_Birth"));
        while (st.step())
            existing.insert(StudentKey(st.text(first), st.text(last), st.text(dob)));
    }

    StudentRowWriter writer(*db);
    const qint64 total = table.rows.size();
    for (qint64 r = 0; r < total; ++r) {
        // Progress is asked at rows 0, 256, 512 and so on, and once more after the last row. A
        // stop returns a fresh outcome, so no counts or IDs of the discarded rows are reported.
        if (keepGoing && (r & 255) == 0 && !keepGoing(r, total)) {
            outcome = ImportOutcome();
            outcome.cancelled = true;
            return outcome;
        }
        const ImportRow& row = table.rows.at(r);
        QString value[kImportFieldCount];
        for (int f = 0; f < kImportFieldCount; ++f)
            value[f] = ImportFieldValue(table, row, mapping[f]);

        // The entry form's checks; texts of spaces count as filled. A text
        // that cannot be taken is named for what it holds, not quoted.
        QStringList problems;
        // The date of birth is checked apart below. A required field that is empty is reported as
        // empty and not also checked for its content.
        for (int f = 0; f < kImportFieldCount; ++f) {
            if (f == FieldDateOfBirth)
                continue;
            const QString problem = ContentProblem(f, value[f]);
            if (kFields[f].required && value[f].isEmpty())
                problems
                    << QCoreApplication::translate("StudentImport", "%1 is empty").arg(ImportFieldCaption(f));
            else if (!problem.isEmpty())
                problems << problem;
        }
        const std::optional<QDate> dob = ParseImportDate(value[FieldDateOfBirth], table.dates1904);
        const QString dobProblem = ContentProblem(FieldDateOfBirth, value[FieldDateOfBirth]);
        // Unlike the required check above, this check trims, so a date of spaces counts as empty.
        // The quoted text is simplified so that a line break cannot split the message.
        if (value[FieldDateOfBirth].trimmed().isEmpty())
            problems << QCoreApplication::translate("StudentImport", "Date of Birth is empty");
        else if (!dobProblem.isEmpty())
            problems << dobProblem;
        else if (!dob)
            problems << QCoreApplication::translate("StudentImport",
                                                    "Date of Birth \"%1\" is not a real date")
                            .arg(value[FieldDateOfBirth].simplified());
        if (!problems.isEmpty()) {
            outcome.rejected.append({table.lines.value(r), problems.join(QStringLiteral("; "))});
            continue;
        }
        const QString dateKey = DateKey(*dob);
        if (skipExisting) {
            const QString key = StudentKey(value[FieldFirstName], value[FieldLastName], dateKey);
            if (existing.contains(key)) {
                ++outcome.skipped;
                continue;
            }
            // Added to the set so that a later row of the same file with the same key is skipped
            // too.
            existing.insert(key);
        }
        StudentCard card;
        card.firstName = value[FieldFirstName];
        card.lastName = value[FieldLastName];
        card.dateOfBirth = dateKey;
        // A line break from a Windows file is one '\n' in the entry form's boxes.
        for (int f : {FieldAddress, FieldComments})
            value[f]
                .replace(QLatin1String("\r\n"), QLatin1String("\n"))
                .replace(QLatin1Char('\r'), QLatin1Char('\n'));
        card.address = value[FieldAddress];
        card.country = value[FieldCountry];
        card.telephone = value[FieldTelephone];
        card.email = value[FieldEmail];
        card.comments = value[FieldComments];
        card.medical = ParseImportFlag(value[FieldMedical]);
        card.insurance = ParseImportFlag(value[FieldInsurance]);
        outcome.addedIds.append(writer.add(card));
    }
    if (keepGoing && !keepGoing(total, total)) {
        outcome = ImportOutcome();
        outcome.cancelled = true;
        return outcome;
    }
    tx.commit();
    // One announcement for the whole import, once it is in the file.
    if (!outcome.addedIds.isEmpty())
        emit changeNotifier().studentsAdded(outcome.addedIds);
    return outcome;
}

bool WriteRejectedRows(const QString& path, const QString& source, const QVector<RejectedRow>& rows,
                       QString* error)
{
    // The whole report is built in memory and written as UTF-8 in one call. Open, write and commit
    // run in that order, and the first failure ends it, with error set by that step.
    QString text = QCoreApplication::translate("StudentImport", "Rows of %1 that were not imported:\n")
                       .arg(QDir::toNativeSeparators(source));
    for (const RejectedRow& r : rows)
        text += QCoreApplication::translate("StudentImport", "Line %1: %2\n").arg(r.line).arg(r.reason);
    ReplacementFile file(path);
    return file.open(error) && file.write(text.toUtf8(), error) && file.commit(error);
}
