#include "store/RowStamp.h"
#include "store/Schema.h"

#include <QCryptographicHash>

#include <sqlite3.h>

QByteArray RowStamp(Database& db, const QString& table, qint64 id)
{
    // Only our own table names reach the SQL text.
    const Schema::Table* t = Schema::FindTable(table);
    if (!t)
        throw StoreError(SQLITE_MISUSE, QStringLiteral("no such table: %1").arg(table));
    Statement st(db, QStringLiteral("SELECT * FROM %1 WHERE ID = :ID").arg(t->name), Params{{":ID", id}});
    if (!st.step())
        return {};
    // BLAKE2b: as strong as SHA-256 and four times as fast, which matters
    // for a photo of megabytes hashed while a window opens.
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    for (int i = 0; i < st.columnCount(); ++i) {
        const int type = sqlite3_column_type(st.handle(), i);
        const char tag = char('0' + type);
        hash.addData(QByteArrayView(&tag, 1));
        // The value's bytes as stored, hashed where the engine holds them.
        const void* data = type == SQLITE_NULL ? nullptr : sqlite3_column_blob(st.handle(), i);
        const qint64 size = data ? sqlite3_column_bytes(st.handle(), i) : 0;
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&size), sizeof size));
        if (size > 0)
            hash.addData(QByteArrayView(static_cast<const char*>(data), size));
    }
    return hash.result();
}
