/*
 * Shows, in a read-only fixed-width text box, facts about the program and the machine gathered by
 * the static Facts, and copies that text to the clipboard on request. load fills the box, so the
 * facts are read each time the window loads rather than at construction. Close asks the main
 * window to unload this window; both buttons run their handlers through RunGuarded.
 */
#include "app/frmSysInfo.h"
#include "app/MainWindow.h"
#include "shell/Guard.h"
#include "shell/HelpPage.h"
#include "store/RecordStore.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSysInfo>
#include <QVBoxLayout>

#include <sqlite3.h>
#include <xlsxwriter.h>

frmSysInfo::frmSysInfo(QWidget* parent) : ChildWindow(parent)
{
    setObjectName(QStringLiteral("frmSysInfo"));
    setDesignSize(11000, 5400);

    txtFacts = new QPlainTextEdit(this);
    txtFacts->setObjectName(QStringLiteral("txtFacts"));
    txtFacts->setReadOnly(true);
    // Without wrapping each fact stays on one line and long paths scroll sideways; the fixed-width
    // font keeps the text aligned.
    txtFacts->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtFacts->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    cmdCopy = new QPushButton(tr("&Copy"), this);
    cmdCopy->setObjectName(QStringLiteral("cmdCopy"));
    cmdClose = new QPushButton(tr("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    connect(cmdCopy, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { cmdCopy_Click(); }); });
    connect(cmdClose, &QPushButton::clicked, this,
            [this] { RunGuarded(this, [this] { cmdClose_Click(); }); });
    setDialogButtons(cmdClose, cmdClose);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCopy);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtFacts);
    layout->addLayout(buttons);
}

void frmSysInfo::load()
{
    setWindowTitle(tr("System Information"));
    txtFacts->setPlainText(Facts().join(QLatin1Char('\n')));
}

QStringList frmSysInfo::Facts()
{
    const QString store = RecordStorePath();
    const QFileInfo storeInfo(store);
    // A records file that does not exist yet shows "not found" instead of a size of 0 bytes.
    const QString storeSize = storeInfo.exists() ? tr("%1 bytes").arg(storeInfo.size()) : tr("not found");
    // The running and the build-time Qt versions are both listed because they can differ; the
    // settings path comes from a default QSettings, so it follows the organisation and application
    // names set in main.
    return {
        tr("Ambrix: version %1").arg(QStringLiteral(AMBRIX_VERSION_STRING)),
        tr("Operating system: %1 (%2 %3, %4)")
            .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion(),
                 QSysInfo::currentCpuArchitecture()),
        tr("Qt: %1 (built with %2)").arg(QString::fromLatin1(qVersion()), QStringLiteral(QT_VERSION_STR)),
        tr("SQLite: %1").arg(QString::fromLatin1(sqlite3_libversion())),
        tr("libxlsxwriter: %1").arg(QString::fromLatin1(lxw_version())),
        tr("Records file: %1").arg(QDir::toNativeSeparators(store)),
        tr("Records file size: %1").arg(storeSize),
        tr("Settings file: %1").arg(QDir::toNativeSeparators(QSettings().fileName())),
        tr("Help page: %1").arg(QDir::toNativeSeparators(HelpPagePath())),
        tr("Language: %1").arg(QLocale().name()),
    };
}

void frmSysInfo::cmdCopy_Click()
{
    // Copies what the box shows rather than calling Facts again, so the clipboard matches the
    // screen.
    QApplication::clipboard()->setText(txtFacts->toPlainText());
}

void frmSysInfo::cmdClose_Click()
{
    // With no main window there is nothing to unload from, and Close does nothing.
    if (MainWindow* main = MainWindow::instance())
        main->unloadWindow<frmSysInfo>();
}
