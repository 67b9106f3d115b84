#include "reports/ImportFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

ImportFileError::ImportFileError(Kind kind, const QString& detail)
    : std::runtime_error("import file error"), m_kind(kind), m_detail(detail)
{
}

void ImportRow::append(int column, QStringView text, bool date)
{
    if (text.isEmpty())
        return;
    m_text += text;
    m_cells.append({qint32(column) | (date ? kDateBit : 0), qint32(m_text.size())});
}

QString ImportRow::value(int column, bool* date) const
{
    const auto it = std::lower_bound(m_cells.cbegin(), m_cells.cend(), column,
                                     [](const Cell& cell, int c) { return (cell.column & ~kDateBit) < c; });
    const bool found = it != m_cells.cend() && (it->column & ~kDateBit) == column;
    if (date)
        *date = found && (it->column & kDateBit);
    if (!found)
        return {};
    return textAt(int(it - m_cells.cbegin())).toString();
}

QStringView ImportRow::textAt(int i) const
{
    const qint32 begin = i == 0 ? 0 : m_cells.at(i - 1).end;
    return QStringView(m_text).sliced(begin, m_cells.at(i).end - begin);
}

void ImportRow::squeeze()
{
    m_text.squeeze();
    m_cells.squeeze();
}

namespace {
// Stored cells with text across all rows: a sheet that puts a value in
// every cell must not take all memory.
constexpr qint64 kMaxCells = 32 * 1000 * 1000;

// Adds a data row, or makes it the header row when there is none yet. Rows
// without any text are left out.
class TableBuilder
{
public:
    explicit TableBuilder(ImportTable& table) : m_table(table), m_used(kMaxImportColumns, false) {}
    void add(ImportRow&& row, int line)
    {
        if (row.isEmpty())
            return;
        for (int i = 0; i < row.count(); ++i)
            m_used[size_t(row.columnAt(i))] = true;
        if (!m_haveHeader) {
            QStringList& headers = m_table.headers;
            for (int i = 0; i < row.count(); ++i) {
                headers.resize(row.columnAt(i));
                headers << row.textAt(i).toString().simplified();
            }
            m_haveHeader = true;
            return;
        }
        if (m_table.rows.size() >= kMaxImportRows)
            throw ImportFileError(ImportFileError::TooManyRows);
        m_cells += row.count();
        if (m_cells > kMaxCells)
            throw ImportFileError(ImportFileError::TooLarge);
        row.squeeze();
        m_table.rows.append(std::move(row));
        m_table.lines.append(line);
    }
    void finish()
    {
        // A heading alone holds no student either.
        if (!m_haveHeader || m_table.rows.isEmpty())
            throw ImportFileError(ImportFileError::Empty);
        for (int c = 0; c < kMaxImportColumns; ++c)
            if (m_used[size_t(c)])
                m_table.columns.append(c);
    }

private:
    ImportTable& m_table;
    bool m_haveHeader = false;
    qint64 m_cells = 0;
    std::vector<bool> m_used;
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

// UTF-16 saved without a byte-order mark shows itself by its zero bytes:
// every ASCII character has one, and a CSV has many of those (digits,
// delimiters, line ends) whatever its language. They stand on the odd
// positions (little-endian) or the even ones (big-endian) and hardly ever on
// the others; text in an 8-bit encoding has none, or a stray one.
std::optional<QStringDecoder::Encoding> Utf16WithoutMark(QByteArrayView bytes)
{
    const qsizetype pairs = std::min<qsizetype>(bytes.size(), 4096) / 2;
    qsizetype even = 0, odd = 0;
    for (qsizetype i = 0; i < pairs; ++i) {
        even += bytes[2 * i] == 0;
        odd += bytes[2 * i + 1] == 0;
    }
    if (pairs < 2)
        return std::nullopt;
    if (odd * 4 >= pairs && even * 16 <= odd)
        return QStringDecoder::Utf16LE;
    if (even * 4 >= pairs && odd * 16 <= even)
        return QStringDecoder::Utf16BE;
    return std::nullopt;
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
    if (const auto utf16 = Utf16WithoutMark(bytes))
        return QStringDecoder(*utf16)(bytes);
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

ImportTable ReadCsvBytes(QByteArray bytes, const ImportReadProgress& keepGoing)
{
    ImportTable table;
    TableBuilder builder(table);
    const QString text = DecodeText(bytes);
    bytes = QByteArray();
    const QChar delimiter = DetectDelimiter(text);
    const QChar quote = QLatin1Char('"');

    ImportRow record;
    int column = 0;
    QString field;
    // A field beyond the longest cell is refused by the import; what lies
    // past one character more makes no difference to that.
    auto keep = [&field](QChar c) {
        if (field.size() <= kMaxImportCellChars)
            field += c;
    };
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
                    keep(quote);
                    ++i;
                } else {
                    quoted = false;
                }
            } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                // A line break inside a field: kept as one '\n', as the entry form's boxes hold it.
                if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                    ++i;
                keep(QLatin1Char('\n'));
                ++line;
            } else {
                keep(c);
            }
            continue;
        }
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            if (inRecord) {
                record.append(column, field);
                builder.add(std::move(record), recordLine);
            }
            record = ImportRow();
            column = 0;
            field.clear();
            inRecord = false;
            ++line;
            recordLine = line;
            continue;
        }
        inRecord = true;
        if (c == delimiter) {
            record.append(column, field);
            field.clear();
            // Refused as soon as it shows: a line of a million delimiters
            // must not become a million columns first.
            if (++column >= kMaxImportColumns)
                throw ImportFileError(ImportFileError::TooManyColumns, QString::number(recordLine));
        } else if (c == quote && field.isEmpty()) {
            quoted = true;
            quoteLine = line;
        } else {
            keep(c);
        }
    }
    if (quoted)
        throw ImportFileError(ImportFileError::UnclosedQuote, QString::number(quoteLine));
    if (inRecord) {
        record.append(column, field);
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

// The most characters of one text kept while reading: a cell's text may
// spell each character as _xHHHH_, so this many still tell a cell that is
// too long from one that is not.
constexpr qsizetype kMaxRawCellChars = qsizetype(kMaxImportCellChars + 1) * 7;

// The XML reader hands over a text only whole, however it arrives: a cell of
// 200 million characters would sit in its buffer whole before the import
// could refuse it. Between two '<' there is one text or one tag and nothing
// else, so a run of bytes longer than the longest text a cell may have
// (kMaxRun: sixteen bytes for each character, more than its longest
// spelling) loses its middle here, before the reader sees it. What is left
// is still longer than a cell may be, so such a cell is refused all the
// same. The run's last bytes stay, as they may close a tag, a comment or a
// CDATA section; the cut falls between characters and outside entity
// references.
class RunLimiter
{
public:
    QByteArray filter(const char* data, qsizetype size)
    {
        QByteArray out;
        out.reserve(size);
        qsizetype i = 0;
        while (i < size) {
            const void* lt = std::memchr(data + i, '<', size_t(size - i));
            const qsizetype end = lt ? static_cast<const char*>(lt) - data : size; // the run goes on to here
            if (!m_cutting) {
                // Whole while the run is short, byte by byte once it waits for a place to cut.
                const qsizetype whole = std::min<qint64>(end - i, std::max<qint64>(0, kMaxRun - m_run));
                out.append(data + i, whole);
                track(data + i, whole);
                m_run += whole;
                i += whole;
                while (i < end && !(m_entity < 0 && (uchar(data[i]) & 0xC0) != 0x80)) {
                    out += data[i];
                    track(data + i, 1);
                    ++i;
                }
                if (i < end) {
                    m_cutting = true;
                    m_tail.clear();
                }
            }
            if (m_cutting && i < end) {
                m_tail.append(data + i, end - i);
                if (m_tail.size() > kTail)
                    m_tail.remove(0, m_tail.size() - kTail);
                i = end;
            }
            if (i < size) {
                if (m_cutting)
                    out += keptTail();
                m_cutting = false;
                m_run = 0;
                m_entity = -1;
                out += '<';
                ++i;
            }
        }
        return out;
    }

private:
    static constexpr qint64 kMaxRun = qint64(kMaxImportCellChars + 1) * 16;
    static constexpr qsizetype kTail = 32;
    static constexpr int kLongestEntity = 16;

    // The run's last bytes from a character's start and past any end of an
    // entity reference whose beginning was cut away.
    QByteArray keptTail() const
    {
        QByteArrayView tail(m_tail);
        while (!tail.isEmpty() && (uchar(tail.front()) & 0xC0) == 0x80)
            tail = tail.sliced(1);
        const qsizetype semicolon = tail.indexOf(';');
        const qsizetype ampersand = tail.indexOf('&');
        if (semicolon >= 0 && (ampersand < 0 || semicolon < ampersand))
            tail = tail.sliced(semicolon + 1);
        return tail.toByteArray();
    }

    // Follows entity references over the bytes passed on; only the last
    // kLongestEntity bytes can hold the start of one still open.
    void track(const char* p, qsizetype n)
    {
        if (n > kLongestEntity) {
            m_entity = -1;
            p += n - kLongestEntity;
            n = kLongestEntity;
        }
        for (; n > 0; ++p, --n) {
            if (*p == '&')
                m_entity = 0;
            else if (m_entity >= 0 && (*p == ';' || ++m_entity > kLongestEntity))
                m_entity = -1;
        }
    }

    qint64 m_run = 0;  // bytes since the last '<'
    int m_entity = -1; // bytes since an '&' without its ';' yet, or -1
    bool m_cutting = false;
    QByteArray m_tail;
};

// A cell's text as the workbook stores it: characters that XML cannot
// carry are written as _xHHHH_ (and a "_x" of the text itself as _x005F_x),
// and only as much of it is kept as tells a cell that is too long.
QString CellText(const QString& stored)
{
    QString text;
    const qsizetype n = stored.size();
    auto hex = [&stored](qsizetype i) {
        const char16_t u = stored.at(i).unicode();
        return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
    };
    qsizetype i = 0;
    while (i < n && text.size() <= kMaxImportCellChars) {
        if (stored.at(i) == QLatin1Char('_') && i + 6 < n && stored.at(i + 1) == QLatin1Char('x') &&
            hex(i + 2) && hex(i + 3) && hex(i + 4) && hex(i + 5) && stored.at(i + 6) == QLatin1Char('_')) {
            text += QChar(char16_t(QStringView(stored).sliced(i + 2, 4).toUShort(nullptr, 16)));
            i += 7;
        } else {
            text += stored.at(i++);
        }
    }
    return text;
}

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
    // with skip set, of none of the elements named skip; no more than
    // kMaxRawCellChars of it.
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
            } else if (t == QXmlStreamReader::Characters && !skipping && text.size() < kMaxRawCellChars) {
                text += m_xml.text().first(std::min(m_xml.text().size(), kMaxRawCellChars - text.size()));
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
        m_xml.addData(m_limiter.filter(buffer, got));
    }

    QString m_name;
    ImportReadProgress m_keepGoing;
    ZipFilePtr m_file;
    QXmlStreamReader m_xml;
    RunLimiter m_limiter;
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
            return kMaxImportColumns;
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

// What a cell's number format makes of its number, as far as the import
// cares: a date, or a whole number shown with leading zeros ("00000" keeps
// the 0 of a postcode such as 01067), or the number as it is.
struct NumberStyle
{
    bool date = false;
    int digits = 0; // the least digits shown
};

NumberStyle StyleOfFormat(QStringView code)
{
    // The first section is the one for positive numbers. Quoted texts,
    // escaped characters, the characters after '_' and '*' (spacing and
    // fill), and [...] (colours, conditions, locales, elapsed hours) say
    // nothing about what the number is.
    QString plain;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('"')) {
            const qsizetype end = code.indexOf(QLatin1Char('"'), i + 1);
            i = end < 0 ? code.size() : end;
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = code.indexOf(QLatin1Char(']'), i + 1);
            i = end < 0 ? code.size() : end;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else if (c == QLatin1Char(';')) {
            break;
        } else {
            plain += c.toLower();
        }
    }
    // A time of day alone (h, m, s) is no date.
    if (plain.contains(QLatin1Char('d')) || plain.contains(QLatin1Char('y')))
        return {true, 0};
    if (plain.size() > 1 && plain.count(QLatin1Char('0')) == plain.size())
        return {false, int(plain.size())};
    return {};
}

NumberStyle BuiltInStyle(int id)
{
    // The built-in formats that show a date (those from 27 on are the East
    // Asian ones); 18 to 21 and 45 to 47 show only a time.
    const bool date = (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58);
    return {date, 0};
}

// The styles a cell's s attribute points to, in the order of the styles
// part's cellXfs, with what each format makes of a number.
QVector<NumberStyle> ReadNumberStyles(zip_t* zip, zip_int64_t index, const QString& name)
{
    // A sheet uses a few dozen; a part claiming more is not a spreadsheet's.
    constexpr qsizetype kMaxStyles = 1 << 16;
    QHash<int, QString> custom;
    QVector<int> formats;
    XmlPart part(zip, index, name, {});
    bool inCellXfs = false;
    for (auto t = part.next(); t != QXmlStreamReader::EndDocument; t = part.next()) {
        const QStringView element = part.xml().name();
        if (t == QXmlStreamReader::EndElement && element == QLatin1String("cellXfs")) {
            inCellXfs = false;
            continue;
        }
        if (t != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = part.xml().attributes();
        if (element == QLatin1String("numFmt") && custom.size() < kMaxStyles)
            custom.insert(a.value(QLatin1String("numFmtId")).toInt(),
                          a.value(QLatin1String("formatCode")).left(256).toString());
        else if (element == QLatin1String("cellXfs"))
            inCellXfs = true;
        else if (element == QLatin1String("xf") && inCellXfs && formats.size() < kMaxStyles)
            formats << a.value(QLatin1String("numFmtId")).toInt();
    }
    QVector<NumberStyle> styles;
    styles.reserve(formats.size());
    for (int id : std::as_const(formats)) {
        const auto code = custom.constFind(id);
        styles << (code != custom.cend() ? StyleOfFormat(*code) : BuiltInStyle(id));
    }
    return styles;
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
    QString stylesPath = QStringLiteral("xl/styles.xml");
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
            else if (a.value(QLatin1String("Type")).endsWith(QLatin1String("/styles")))
                stylesPath = target;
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
                strings << CellText(part.elementText(u"rPh"));
                chars += strings.constLast().size();
                if (chars > kMaxImportBytes / 2)
                    throw ImportFileError(ImportFileError::TooLarge, stringsPath);
            }
        }
        if (part.stopped())
            return {};
    }

    QVector<NumberStyle> styles;
    const zip_int64_t stylesIndex = Locate(zip.get(), stylesPath);
    if (stylesIndex >= 0)
        styles = ReadNumberStyles(zip.get(), stylesIndex, stylesPath);

    TableBuilder builder(table);
    XmlPart sheet(zip.get(), sheetIndex, sheetPath, keepGoing);
    int rowNumber = 0;
    // The cells of one row as they come; only those with text are kept.
    struct SheetCell
    {
        int column;
        QString text;
        bool date;
    };
    std::vector<SheetCell> cells;
    for (auto t = sheet.next(); t != QXmlStreamReader::EndDocument; t = sheet.next()) {
        if (t != QXmlStreamReader::StartElement || sheet.xml().name() != QLatin1String("row"))
            continue;
        bool ok = false;
        const int r = sheet.xml().attributes().value(QLatin1String("r")).toInt(&ok);
        rowNumber = ok && r > rowNumber ? r : rowNumber + 1;
        cells.clear();
        bool ordered = true;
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
            const int previous = col;
            col = refCol >= 0 ? refCol : col + 1;
            if (col >= kMaxImportColumns)
                throw ImportFileError(ImportFileError::BrokenXml,
                                      QStringLiteral("%1, row %2: a cell beyond the last column")
                                          .arg(sheetPath)
                                          .arg(rowNumber));
            ordered = ordered && col > previous;
            const QString type = a.value(QLatin1String("t")).toString();
            const NumberStyle style = styles.value(a.value(QLatin1String("s")).toInt());
            bool date = false;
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
                    value = CellText(sheet.elementText(u"rPh"));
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
                                                  .arg(value.left(20)));
                    value = strings.at(i);
                } else if (type == QLatin1String("b")) {
                    value = value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE")
                                                                  : QStringLiteral("FALSE");
                } else if (type.isEmpty() || type == QLatin1String("n")) {
                    value = NumberText(value);
                    date = style.date && !value.isEmpty();
                    if (style.digits > value.size() && !value.isEmpty() &&
                        std::all_of(value.cbegin(), value.cend(), [](QChar c) { return c.isDigit(); }))
                        value = value.rightJustified(style.digits, QLatin1Char('0'));
                } else {
                    value = CellText(value); // a formula's text, or an error such as #N/A
                }
            }
            if (value.size() > kMaxImportCellChars)
                value.truncate(kMaxImportCellChars + 1);
            cells.push_back({col, std::move(value), date});
        }
        // A cell given twice counts with its last value.
        if (!ordered) {
            std::stable_sort(cells.begin(), cells.end(),
                             [](const auto& x, const auto& y) { return x.column < y.column; });
            const auto kept = std::unique(cells.rbegin(), cells.rend(),
                                          [](const auto& x, const auto& y) { return x.column == y.column; });
            cells.erase(cells.begin(), kept.base());
        }
        ImportRow row;
        for (const SheetCell& cell : cells)
            row.append(cell.column, cell.text, cell.date);
        builder.add(std::move(row), rowNumber);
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
    QByteArray bytes = file.readAll();
    if (bytes.size() > kMaxImportBytes)
        throw ImportFileError(ImportFileError::TooLarge);
    if (file.error() != QFileDevice::NoError)
        throw ImportFileError(ImportFileError::Unreadable, file.errorString());
    file.close();
    return ReadCsvBytes(std::move(bytes), keepGoing);
}
