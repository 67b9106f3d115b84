#pragma once
// Read-only access to the system registry, where the System Information
// program is looked up. On Windows this is the real registry; elsewhere there
// is none, so a small in-memory store of our own stands in for it and stays
// empty unless a caller fills it.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace Registry {
// The predefined root key of the local machine (as a 32-bit handle value).
constexpr quint32 LocalMachine = 0x80000002u;
// Kinds of value, by their numbers in the registry.
constexpr quint32 Text = 1;
constexpr quint32 Binary = 3;
constexpr quint32 Number = 4; // 32-bit, little-endian

struct Value
{
    quint32 kind = 0;
    QByteArray data; // as stored: text in the local 8-bit encoding, numbers little-endian
};

// Reads one value of at most maxBytes bytes. False when the key or the value
// is missing, or when the value is larger than maxBytes.
bool Read(quint32 root, const QString& key, const QString& name, qsizetype maxBytes, Value& out);

#ifndef Q_OS_WIN
// The stand-in store.
void SetStandInValue(quint32 root, const QString& key, const QString& name, const Value& value);
void ClearStandIn();
#endif
} // namespace Registry
