/*
 * Direct counterparts of the program's search, photo view, e-mail export and backup, written
 * against the SQLite C API and POSIX calls so the benchmark can time them beside the program. Each
 * database anchor opens its own read-only connection, runs one statement, then finalizes and
 * closes before returning, so calls share no state. searchSql supplies the one query text that
 * both the in-process anchor and the command-line tool run. The writing anchors end in a flushed
 * temporary file renamed into place.
 */
#include "Anchors.h"

#include "Bench.h"
#include "shell/Twips.h"

#include <sqlite3.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QVector>

#include <fcntl.h>
#include <unistd.h>

// With nothing typed, the query keeps rows where both names are set; otherwise it filters first
// names with LIKE.
QString searchSql(const QString& typed, bool bound)
{
    const QString select =
        QStringLiteral("SELECT ID, First_Name, Last_Name, Date_of_Birth, Country FROM Students WHERE ");
    if (typed.isEmpty())
        return select + QStringLiteral("First_Name IS NOT NULL AND Last_Name IS NOT NULL");
    // Bound gives the placeholder for the caller to fill. Unbound puts the text between percent
    // signs: "an" becomes '%an%'.
    const QString pattern = bound ? QStringLiteral("?1") : QStringLiteral("'%%1%'").arg(typed);
    return select + QStringLiteral("First_Name LIKE %1 AND Last_Name IS NOT NULL").arg(pattern);
}

int searchAnchor(const QString& db, const QString& typed)
{
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(db).constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        die(QStringLiteral("cannot open ") + db);
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = searchSql(typed, true).toUtf8();
    sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr);
    // The pattern must outlive the statement's steps because SQLITE_STATIC does not copy it. Empty
    // input binds nothing, since that query has no placeholder.
    const QByteArray pattern = ('%' + typed + '%').toUtf8();
    if (!typed.isEmpty())
        sqlite3_bind_text(st, 1, pattern.constData(), int(pattern.size()), SQLITE_STATIC);
    QVector<QStringList> rows;
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList cells;
        cells << QString::number(sqlite3_column_int(st, 0));
        // Column 0 is read as an integer and columns 1 to 4 as UTF-8 text with their byte lengths,
        // so each cell costs a conversion.
        for (int c = 1; c < 5; ++c)
            cells << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                       sqlite3_column_bytes(st, c));
        rows.append(cells);
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    // Only the count is returned; the lists are built just for the cost of building them.
    return int(rows.size());
}

QImage photoAnchor(const QString& db)
{
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(db).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "SELECT photo FROM Students WHERE ID = 2", -1, &st, nullptr);
    QByteArray bytes;
    if (sqlite3_step(st) == SQLITE_ROW)
        bytes = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(h);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The box is the twips-converted display size, doubled. Scaling the header's size to it keeps
    // the aspect ratio, so the reader decodes straight to the shown resolution.
    const QSize box(TwipsToPixels(1815) * 2, TwipsToPixels(2055) * 2);
    reader.setScaledSize(reader.size().scaled(box, Qt::KeepAspectRatio));
    reader.setQuality(49);
    return reader.read();
}

void emailAnchor(const QString& db, const QString& dest)
{
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(db).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "SELECT email_address FROM students", -1, &st, nullptr);
    QByteArray lines;
    while (sqlite3_step(st) == SQLITE_ROW) {
        lines.append(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0));
        // Each address is followed by CRLF.
        lines.append("\r\n");
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    writeAndFlush(dest, lines);
}

void copyAnchor(const QString& source, const QString& dest)
{
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    const QString temp = dest + QStringLiteral(".tmp");
    const int outFd =
        ::open(QFile::encodeName(temp).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (in < 0 || outFd < 0)
        die(QStringLiteral("cannot copy ") + source);
    // A 4 MB buffer is filled per read. The inner loop repeats short writes until the whole piece
    // is out.
    QByteArray buffer(4 * 1024 * 1024, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), size_t(buffer.size()));
        if (n < 0)
            die(QStringLiteral("cannot read ") + source);
        if (n == 0)
            break;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(outFd, buffer.constData() + done, size_t(n - done));
            if (w <= 0)
                die(QStringLiteral("cannot write ") + temp);
            done += w;
        }
    }
    ::close(in);
    // fsync comes before close and rename, so dest only ever names fully written data; an existing
    // dest is replaced.
    if (::fsync(outFd) != 0 || ::close(outFd) != 0 ||
        ::rename(QFile::encodeName(temp), QFile::encodeName(dest)) != 0)
        die(QStringLiteral("cannot write ") + dest);
}
