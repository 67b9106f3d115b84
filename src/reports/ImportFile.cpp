#include "reports/ImportFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <zip.h>

#include <cmath>
#include <memory>

ImportFileError::ImportFileError(Kind kind, const QString& detail)
    : std::runtime_error("import file error"), m_kind(kind), m_detail(detail)
{
}

namespace {
// Stored cells, empty ones included, across all rows: a sheet that puts a
// value in its last column on every row must not take all memory.
constexpr qint64 kMaxCells = 32 * 1000 * 1000;
constexpr int kMaxColumns = 16384; // the widest sheet the format allows

// Adds a data row, or makes it the header row when there is none yet. Rows
// without any text are left out.
class TableBuilder
{
public:
    explicit TableBuilder(ImportTable& table) : m_table(table) {}
    void add(QStringList&& cells, int line)
    {
        while (!cells.isEmpty() && cells.constLast().isEmpty())
            cells.removeLast();
        if (cells.isEmpty())
            return;
        if (!m_haveHeader) {
            for (QString& h : cells)
                h = h.simplified();
            m_table.headers = std::move(cells);
            m_haveHeader = true;
            return;
        }
        if (m_table.rows.size() >= kMaxImportRows)
            throw ImportFileError(ImportFileError::TooManyRows);
        m_cells += cells.size();
        if (m_cells > kMaxCells)
            throw ImportFileError(ImportFileError::TooLarge);
        m_table.rows.append(std::move(cells));
        m_table.lines.append(line);
    }
    void finish()
    {
        // A heading alone holds no student either.
        if (!m_haveHeader || m_table.rows.isEmpty())
            throw ImportFileError(ImportFileError::Empty);
    }

private:
    ImportTable& m_table;
    bool m_haveHeader = false;
    qint64 m_cells = 0;
};

// ---- CSV -------------------------------------------------------------------

QString DecodeWindows1252(QByteArrayView bytes)
{
    // The code page is Latin-1 except for 0x80-0x9F; the five bytes it
    // leaves undefined keep their Latin-1 meaning, as the system's decoder does.
    static const char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (char b : bytes) {
        const uchar u = uchar(b);
        *out++ = (u >= 0x80 && u < 0xA0) ? QChar(kHigh[u - 0x80]) : QChar(u);
    }
    return text;
}

QString DecodeText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(QByteArrayView(bytes).sliced(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // Spreadsheets save "Unicode text" as UTF-16 with a byte-order mark.
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                          : QStringDecoder::Utf16BE);
        return utf16(QByteArrayView(bytes).sliced(2));
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // Not UTF-8: the older spreadsheets' Western code page.
    return DecodeWindows1252(bytes);
}

QChar DetectDelimiter(const QString& text)
{
    // Counted on the first record, outside quotes: a header row names every
    // column and rarely holds a delimiter as text.
    int comma = 0, semicolon = 0, tab = 0;
    bool quoted = false;
    for (QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            break;
        else if (c == QLatin1Char(','))
            ++comma;
        else if (c == QLatin1Char(';'))
            ++semicolon;
        else if (c == QLatin1Char('\t'))
            ++tab;
    }
    if (tab >= semicolon && tab >= comma && tab > 0)
        return QLatin1Char('\t');
    if (semicolon >= comma && semicolon > 0)
        return QLatin1Char(';');
    return QLatin1Char(',');
}

ImportTable ReadCsvBytes(const QByteArray& bytes, const ImportReadProgress& keepGoing)
{
    ImportTable table;
    TableBuilder builder(table);
    const QString text = DecodeText(bytes);
    const QChar delimiter = DetectDelimiter(text);
    const QChar quote = QLatin1Char('"');

    QStringList record;
    QString field;
    bool quoted = false;
    bool inRecord = false; // something since the record began, so a line end closes it
    int line = 1;
    int recordLine = 1;
    int quoteLine = 1;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (keepGoing && (i & 0xFFFF) == 0 && !keepGoing(i, n))
            return {};
        const QChar c = text.at(i);
        if (quoted) {
            if (c == quote) {
                if (i + 1 < n && text.at(i + 1) == quote) {
                    field += quote;
                    ++i;
                } else {
                    quoted = false;
                }
            } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                // A line break inside a field: kept as one '\n', as the entry form's boxes hold it.
                if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                    ++i;
                field += QLatin1Char('\n');
                ++line;
            } else {
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            if (inRecord) {
                record.append(std::move(field));
                builder.add(std::move(record), recordLine);
            }
            record = {};
            field.clear();
            inRecord = false;
            ++line;
            recordLine = line;
            continue;
        }
        inRecord = true;
        if (c == delimiter) {
            record.append(std::move(field));
            field.clear();
        } else if (c == quote && field.isEmpty()) {
            quoted = true;
            quoteLine = line;
        } else {
            field += c;
        }
    }
    if (quoted)
        throw ImportFileError(ImportFileError::UnclosedQuote, QString::number(quoteLine));
    if (inRecord) {
        record.append(std::move(field));
        builder.add(std::move(record), recordLine);
    }
    builder.finish();
    return table;
}

// ---- Workbook --------------------------------------------------------------

struct ZipCloser
{
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser
{
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;
using ZipFilePtr = std::unique_ptr<zip_file_t, ZipFileCloser>;

// One XML part of the workbook, uncompressed piece by piece into the reader,
// so that a large sheet never sits in memory whole, and never more than
// kMaxImportBytes of it, whatever the archive claims.
class XmlPart
{
public:
    XmlPart(zip_t* zip, zip_int64_t index, const QString& name, const ImportReadProgress& keepGoing)
        : m_name(name), m_keepGoing(keepGoing)
    {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip, zip_uint64_t(index), 0, &st) != 0)
            throw ImportFileError(ImportFileError::NotWorkbook, name);
        if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(kMaxImportBytes))
            throw ImportFileError(ImportFileError::TooLarge, name);
        m_total = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
        m_file.reset(zip_fopen_index(zip, zip_uint64_t(index), 0));
        if (!m_file)
            throw ImportFileError(ImportFileError::NotWorkbook, name);
    }

    QXmlStreamReader& xml() { return m_xml; }
    bool stopped() const { return m_stopped; }

    // The next token; EndDocument once the root element has closed.
    QXmlStreamReader::TokenType next()
    {
        for (;;) {
            if (m_depth == 0 && m_rootSeen)
                return QXmlStreamReader::EndDocument;
            const QXmlStreamReader::TokenType t = m_xml.readNext();
            if (t == QXmlStreamReader::StartElement) {
                ++m_depth;
                m_rootSeen = true;
            } else if (t == QXmlStreamReader::EndElement) {
                --m_depth;
            }
            if (t != QXmlStreamReader::Invalid)
                return t;
            if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && !m_eof) {
                feed();
                if (m_stopped)
                    return QXmlStreamReader::EndDocument;
                continue;
            }
            throw ImportFileError(ImportFileError::BrokenXml, QStringLiteral("%1, line %2: %3")
                                                                  .arg(m_name)
                                                                  .arg(m_xml.lineNumber())
                                                                  .arg(m_xml.errorString()));
        }
    }

    // The text of the current element and of all elements inside it, or,
    // with skip set, of none of the elements named skip.
    QString elementText(QStringView skip = {})
    {
        QString text;
        int depth = 1;
        int skipping = 0;
        while (depth > 0) {
            const auto t = next();
            if (t == QXmlStreamReader::EndDocument)
                break;
            if (t == QXmlStreamReader::StartElement) {
                ++depth;
                if (skipping || (!skip.isEmpty() && m_xml.name() == skip))
                    ++skipping;
            } else if (t == QXmlStreamReader::EndElement) {
                --depth;
                if (skipping)
                    --skipping;
            } else if (t == QXmlStreamReader::Characters && !skipping) {
                text += m_xml.text();
                if (text.size() > kMaxImportBytes / 2)
                    throw ImportFileError(ImportFileError::TooLarge, m_name);
            }
        }
        return text;
    }

    // Skips the rest of the current element.
    void skipElement()
    {
        int depth = 1;
        while (depth > 0) {
            const auto t = next();
            if (t == QXmlStreamReader::EndDocument)
                break;
            if (t == QXmlStreamReader::StartElement)
                ++depth;
            else if (t == QXmlStreamReader::EndElement)
                --depth;
        }
    }

private:
    void feed()
    {
        if (m_keepGoing && !m_keepGoing(m_read, m_total)) {
            m_stopped = true;
            return;
        }
        char buffer[1 << 16];
        const zip_int64_t got = zip_fread(m_file.get(), buffer, sizeof buffer);
        if (got < 0)
            throw ImportFileError(ImportFileError::NotWorkbook, m_name);
        if (got == 0) {
            m_eof = true;
            // Lets the reader see that nothing more comes.
            m_xml.addData(QByteArray());
            return;
        }
        m_read += got;
        if (m_read > kMaxImportBytes)
            throw ImportFileError(ImportFileError::TooLarge, m_name);
        m_xml.addData(QByteArray(buffer, int(got)));
    }

    QString m_name;
    ImportReadProgress m_keepGoing;
    ZipFilePtr m_file;
    QXmlStreamReader m_xml;
    qint64 m_read = 0;
    qint64 m_total = 0;
    bool m_eof = false;
    bool m_stopped = false;
    bool m_rootSeen = false;
    int m_depth = 0;
};

zip_int64_t Locate(zip_t* zip, const QString& name)
{
    return zip_name_locate(zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
}

bool IsRelationshipId(const QXmlStreamAttribute& a)
{
    return a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty();
}

// "A", "BC" of a cell reference like "BC12": the column counted from 0; -1
// when the reference has no letters.
int ColumnOf(QStringView ref)
{
    int col = 0;
    int letters = 0;
    for (QChar c : ref) {
        const char16_t u = c.toUpper().unicode();
        if (u < 'A' || u > 'Z')
            break;
        col = col * 26 + (u - 'A' + 1);
        if (++letters > 3)
            return kMaxColumns;
    }
    return letters ? col - 1 : -1;
}

QString NumberText(const QString& stored)
{
    // Whole numbers as their digits (telephone numbers come as numbers), and
    // others without the last binary digits' noise.
    bool ok = false;
    const double d = stored.toDouble(&ok);
    if (!ok)
        return stored;
    if (d == double(qint64(d)) && std::abs(d) < 1e15)
        return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}

ImportTable ReadXlsxFile(const QString& path, const ImportReadProgress& keepGoing)
{
    int error = 0;
    ZipPtr zip(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error));
    if (!zip) {
        if (error == ZIP_ER_OPEN || error == ZIP_ER_READ || error == ZIP_ER_NOENT || error == ZIP_ER_MEMORY)
            throw ImportFileError(ImportFileError::Unreadable);
        throw ImportFileError(ImportFileError::NotWorkbook);
    }

    // The first sheet is the first one the workbook lists; its part is found
    // through the workbook's relationships.
    const zip_int64_t workbookIndex = Locate(zip.get(), QStringLiteral("xl/workbook.xml"));
    if (workbookIndex < 0)
        throw ImportFileError(ImportFileError::NotWorkbook, QStringLiteral("xl/workbook.xml"));
    ImportTable table;
    QString sheetRel;
    {
        XmlPart part(zip.get(), workbookIndex, QStringLiteral("xl/workbook.xml"), {});
        for (auto t = part.next(); t != QXmlStreamReader::EndDocument; t = part.next()) {
            if (t != QXmlStreamReader::StartElement)
                continue;
            const QStringView name = part.xml().name();
            if (name == QLatin1String("workbookPr")) {
                const QStringView v = part.xml().attributes().value(QLatin1String("date1904"));
                table.dates1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (name == QLatin1String("sheet") && sheetRel.isEmpty()) {
                for (const QXmlStreamAttribute& a : part.xml().attributes())
                    if (IsRelationshipId(a))
                        sheetRel = a.value().toString();
            }
        }
    }
    if (sheetRel.isEmpty())
        throw ImportFileError(ImportFileError::NotWorkbook, QStringLiteral("xl/workbook.xml"));

    QString sheetPath;
    QString stringsPath = QStringLiteral("xl/sharedStrings.xml");
    const zip_int64_t relsIndex = Locate(zip.get(), QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (relsIndex >= 0) {
        XmlPart part(zip.get(), relsIndex, QStringLiteral("xl/_rels/workbook.xml.rels"), {});
        for (auto t = part.next(); t != QXmlStreamReader::EndDocument; t = part.next()) {
            if (t != QXmlStreamReader::StartElement || part.xml().name() != QLatin1String("Relationship"))
                continue;
            const QXmlStreamAttributes a = part.xml().attributes();
            QString target = a.value(QLatin1String("Target")).toString();
            target = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
            if (a.value(QLatin1String("Id")) == sheetRel)
                sheetPath = target;
            else if (a.value(QLatin1String("Type")).endsWith(QLatin1String("/sharedStrings")))
                stringsPath = target;
        }
    }
    if (sheetPath.isEmpty())
        sheetPath = QStringLiteral("xl/worksheets/sheet1.xml");
    const zip_int64_t sheetIndex = Locate(zip.get(), sheetPath);
    if (sheetIndex < 0)
        throw ImportFileError(ImportFileError::NotWorkbook, sheetPath);

    QStringList strings;
    const zip_int64_t stringsIndex = Locate(zip.get(), stringsPath);
    if (stringsIndex >= 0) {
        XmlPart part(zip.get(), stringsIndex, stringsPath, keepGoing);
        qint64 chars = 0;
        for (auto t = part.next(); t != QXmlStreamReader::EndDocument; t = part.next()) {
            if (t == QXmlStreamReader::StartElement && part.xml().name() == QLatin1String("si")) {
                // Phonetic guides are not part of the cell's text.
                strings << part.elementText(u"rPh");
                chars += strings.constLast().size();
                if (chars > kMaxImportBytes / 2)
                    throw ImportFileError(ImportFileError::TooLarge, stringsPath);
            }
        }
        if (part.stopped())
            return {};
    }

    TableBuilder builder(table);
    XmlPart sheet(zip.get(), sheetIndex, sheetPath, keepGoing);
    int rowNumber = 0;
    for (auto t = sheet.next(); t != QXmlStreamReader::EndDocument; t = sheet.next()) {
        if (t != QXmlStreamReader::StartElement || sheet.xml().name() != QLatin1String("row"))
            continue;
        bool ok = false;
        const int r = sheet.xml().attributes().value(QLatin1String("r")).toInt(&ok);
        rowNumber = ok && r > rowNumber ? r : rowNumber + 1;
        QStringList cells;
        int col = -1;
        for (auto u = sheet.next(); u != QXmlStreamReader::EndDocument; u = sheet.next()) {
            if (u == QXmlStreamReader::EndElement && sheet.xml().name() == QLatin1String("row"))
                break;
            if (u != QXmlStreamReader::StartElement)
                continue;
            if (sheet.xml().name() != QLatin1String("c")) {
                sheet.skipElement();
                continue;
            }
            const QXmlStreamAttributes a = sheet.xml().attributes();
            const int refCol = ColumnOf(a.value(QLatin1String("r")));
            col = refCol >= 0 ? refCol : col + 1;
            if (col >= kMaxColumns)
                throw ImportFileError(ImportFileError::BrokenXml,
                                      QStringLiteral("%1, row %2: a cell beyond the last column")
                                          .arg(sheetPath)
                                          .arg(rowNumber));
            const QString type = a.value(QLatin1String("t")).toString();
            QString value;
            bool inlineText = false;
            for (auto v = sheet.next(); v != QXmlStreamReader::EndDocument; v = sheet.next()) {
                if (v == QXmlStreamReader::EndElement && sheet.xml().name() == QLatin1String("c"))
                    break;
                if (v != QXmlStreamReader::StartElement)
                    continue;
                if (sheet.xml().name() == QLatin1String("v")) {
                    value = sheet.elementText();
                } else if (sheet.xml().name() == QLatin1String("is")) {
                    value = sheet.elementText(u"rPh");
                    inlineText = true;
                } else {
                    sheet.skipElement(); // a formula; its last value is in <v>
                }
            }
            if (!inlineText) {
                if (type == QLatin1String("s") && !value.isEmpty()) {
                    bool isIndex = false;
                    const int i = value.toInt(&isIndex);
                    if (!isIndex || i < 0 || i >= strings.size())
                        throw ImportFileError(ImportFileError::BrokenXml,
                                              QStringLiteral("%1, row %2: no shared text %3")
                                                  .arg(sheetPath)
                                                  .arg(rowNumber)
                                                  .arg(value));
                    value = strings.at(i);
                } else if (type == QLatin1String("b")) {
                    value = value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE")
                                                                  : QStringLiteral("FALSE");
                } else if (type.isEmpty() || type == QLatin1String("n")) {
                    value = NumberText(value);
                }
            }
            if (cells.size() <= col)
                cells.resize(col + 1);
            cells[col] = value;
        }
        builder.add(std::move(cells), rowNumber);
    }
    if (sheet.stopped())
        return {};
    builder.finish();
    return table;
}

} // namespace

ImportTable ReadImportFile(const QString& path, const ImportReadProgress& keepGoing)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ImportFileError(ImportFileError::Unreadable, file.errorString());
    const QByteArray head = file.peek(4);
    if (head.isEmpty())
        throw ImportFileError(ImportFileError::Empty);
    if (head.startsWith("PK\x03\x04") ||
        QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0) {
        file.close();
        return ReadXlsxFile(path, keepGoing);
    }
    if (file.size() > kMaxImportBytes)
        throw ImportFileError(ImportFileError::TooLarge);
    const QByteArray bytes = file.readAll();
    if (bytes.size() > kMaxImportBytes)
        throw ImportFileError(ImportFileError::TooLarge);
    if (file.error() != QFileDevice::NoError)
        throw ImportFileError(ImportFileError::Unreadable, file.errorString());
    return ReadCsvBytes(bytes, keepGoing);
}
