#include "app/Translations.h"
#include "shell/Locations.h"
#include "shell/ScreenDates.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace {
QPointer<QTranslator> g_ours;
QPointer<QTranslator> g_qt;

void replace(QPointer<QTranslator>& slot, const QLocale& locale, const QString& name, const QString& folder)
{
    if (slot) {
        QCoreApplication::removeTranslator(slot);
        delete slot;
    }
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(locale, name, QStringLiteral("_"), folder) &&
        QCoreApplication::installTranslator(translator)) {
        slot = translator;
    } else {
        delete translator;
    }
}
} // namespace

void LoadTranslations(const QLocale& locale)
{
    replace(g_qt, locale, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    replace(g_ours, locale, QStringLiteral("ambrix"), Locations::ProgramFile(QStringLiteral("translations")));
    // Dates on screen follow the texts: the language of the translation
    // loaded (which may be a fallback of the user's list), English without one.
    SetScreenLanguage(g_ours ? QLocale(g_ours->language()).language() : QLocale::English);
}
