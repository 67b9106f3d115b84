#include "app/Registry.h"

#ifdef Q_OS_WIN
#include <qt_windows.h>

namespace Registry {
bool Read(quint32 root, const QString& key, const QString& name, qsizetype maxBytes, Value& out)
{
    HKEY handle = nullptr;
    // Read access only: asking for more on the local machine fails for users
    // without administrator rights.
    // Predefined root keys are sign-extended 32-bit values.
    const HKEY rootKey = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(root)));
    if (RegOpenKeyExA(rootKey, key.toLocal8Bit().constData(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return false;
    QByteArray buffer(maxBytes, '\0');
    DWORD kind = 0;
    DWORD length = DWORD(buffer.size());
    const LONG rc = RegQueryValueExA(handle, name.toLocal8Bit().constData(), nullptr, &kind,
                                     reinterpret_cast<LPBYTE>(buffer.data()), &length);
    RegCloseKey(handle);
    if (rc != ERROR_SUCCESS)
        return false;
    out.kind = kind;
    out.data = buffer.left(qsizetype(length));
    return true;
}
} // namespace Registry

#else
#include <QHash>

namespace Registry {
namespace {
// Key paths and value names are case-insensitive, as in the real registry.
QString slot(quint32 root, const QString& key, const QString& name)
{
    return QStringLiteral("%1\\%2\\\\%3").arg(root).arg(key.toCaseFolded(), name.toCaseFolded());
}

QHash<QString, Value>& store()
{
    static QHash<QString, Value> values;
    return values;
}
} // namespace

bool Read(quint32 root, const QString& key, const QString& name, qsizetype maxBytes, Value& out)
{
    const auto it = store().constFind(slot(root, key, name));
    if (it == store().constEnd() || it->data.size() > maxBytes)
        return false;
    out = *it;
    return true;
}

void SetStandInValue(quint32 root, const QString& key, const QString& name, const Value& value)
{
    store().insert(slot(root, key, name), value);
}

void ClearStandIn()
{
    store().clear();
}
} // namespace Registry
#endif
