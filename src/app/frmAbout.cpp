/*
 * Builds the About window and handles its controls: the two buttons and a left click on the help
 * link run their handlers through RunGuarded, and Return, Enter or Escape press OK. load fills in
 * the title, the version and the records file path, letting the path wrap after each separator.
 * The System Information button tries two registry values in turn through GetKeyValue, which turns
 * a text or number value into a string; outside Windows, when neither is found, the program's own
 * frmSysInfo window is shown instead. OK asks the main window to unload this window.
 */
#include "app/frmAbout.h"
#include "app/Branding.h"
#include "app/MainWindow.h"
#include "app/Registry.h"
#include "app/frmSysInfo.h"
#include "shell/Guard.h"
#include "shell/HelpPage.h"
#include "shell/Messages.h"
#include "store/RecordStore.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>

frmAbout::frmAbout(QWidget* parent) : ChildWindow(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    ApplyBrandColours(this);
    setDesignSize(5775, 3555);

    Image1 = BrandLogo(this, "Image1");
    Label1 = BrandLabel(this, "Label1", QStringLiteral("Vantrel Software"), 14.25, true);
    Label2 = BrandLabel(this, "Label2", QStringLiteral("Ambrix"), 12, true);
    lblVersion = BrandLabel(this, "lblVersion", QString(), 9.75, false);
    // Where the records are: a user looking for the file to copy it starts here.
    lblRecords = BrandLabel(this, "lblRecords", QString(), 8, false);
    lblRecords->setWordWrap(true);
    Label5 = BrandLabel(this, "Label5", tr("Click ->"), 9.75, false);
    Label4 = BrandLabel(this, "Label4", QStringLiteral("help/index.html"), 9.75, true);
    Label4->setCursor(Qt::PointingHandCursor);
    Label4->setToolTip(HelpPagePath());
    QFont linkFont = Label4->font();
    linkFont.setUnderline(true);
    Label4->setFont(linkFont);
    // The link is a plain label with no clicked signal, so its clicks are caught in eventFilter
    // below.
    Label4->installEventFilter(this);

    cmdOK = new QPushButton(tr("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(tr("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    // Enter on this button runs it; elsewhere Enter means OK (keyPressEvent).
    cmdSysInfo->setAutoDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { cmdOK_Click(); }); });
    connect(cmdSysInfo, &QPushButton::clicked, this,
            [this] { RunGuarded(this, [this] { cmdSysInfo_Click(); }); });

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(12);
    // The logo spans the three rows of name, product and version; the records path, the link and
    // the buttons run across all three columns below it.
    grid->addWidget(Image1, 0, 0, 3, 1, Qt::AlignTop | Qt::AlignLeft);
    grid->addWidget(Label1, 0, 1, 1, 2);
    grid->addWidget(Label2, 1, 1, 1, 2);
    grid->addWidget(lblVersion, 2, 1, 1, 2, Qt::AlignTop);
    grid->addWidget(lblRecords, 3, 0, 1, 3);
    grid->addWidget(Label5, 4, 0, Qt::AlignRight);
    grid->addWidget(Label4, 4, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    grid->addLayout(buttons, 5, 0, 1, 3);
    // Column 2 and row 2 take the spare space, so texts widen to the right and extra height goes
    // under the version line.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(2, 1);
}

void frmAbout::load()
{
    setWindowTitle(tr("About %1").arg(Msg::AppTitle()));
    lblVersion->setText(
        tr("Version %1.%2.%3").arg(AMBRIX_VERSION_MAJOR).arg(AMBRIX_VERSION_MINOR).arg(AMBRIX_VERSION_PATCH));
    const QString store = QDir::toNativeSeparators(RecordStorePath());
    // A path has no spaces to wrap at; let it break after each separator.
    QString shown = store;
    // For example C:\Data\a.mdb becomes C:\, zero-width space, Data\, zero-width space, a.mdb;
    // U+200B is invisible but gives word wrap a place to break.
    shown.replace(QDir::separator(), QString(QDir::separator()) + QChar(0x200B));
    lblRecords->setText(tr("Records file: %1").arg(shown));
    // The tooltip keeps the path without the inserted break characters.
    lblRecords->setToolTip(store);
}

void frmAbout::keyPressEvent(QKeyEvent* event)
{
    // OK is both the default and the cancel button.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // click() emits clicked, so the key takes the same guarded path as a mouse click;
        // returning without calling the base class keeps the key from going further.
        cmdOK->click();
        return;
    default:
        ChildWindow::keyPressEvent(event);
    }
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button release on the link counts; other buttons, events and widgets fall
    // through to ChildWindow, and returning true consumes the release.
    if (watched == Label4 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        RunGuarded(this, [this] { Label4_Click(); });
        return true;
    }
    return ChildWindow::eventFilter(watched, event);
}

void frmAbout::cmdOK_Click()
{
    // With no main window there is nothing to unload from, and OK does nothing.
    if (MainWindow* main = MainWindow::instance())
        main->unloadWindow<frmAbout>();
}

void frmAbout::cmdSysInfo_Click()
{
    StartSysInfo();
}

void frmAbout::Label4_Click()
{
    OpenHelpPage(this);
}

void frmAbout::StartSysInfo()
{
    // started stays false unless a detached process was launched, and it alone decides the message
    // at the end.
    bool started = false;
    QString path;
    if (GetKeyValue(Registry::LocalMachine, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
                    QStringLiteral("PATH"), path)) {
        // This value holds the full program path; startDetached returns false when the program
        // cannot be run.
        started = QProcess::startDetached(path, {});
    } else if (GetKeyValue(Registry::LocalMachine,
                           QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"),
                           QStringLiteral("MSINFO"), path)) {
        // This value holds only a folder, so the program's file name is appended; it is started
        // only if that file exists, otherwise started stays false.
        const QString program = path + QStringLiteral("/MSINFO32.EXE");
        if (QFileInfo(program).isFile())
            started = QProcess::startDetached(program, {});
    } else {
#ifndef Q_OS_WIN
        // Here no system program is registered for it, so our own window
        // gives the facts that a support call asks for.
        if (MainWindow* main = MainWindow::instance())
            main->showWindow<frmSysInfo>();
        // The own window counts as success, so the message is skipped; on Windows this branch is
        // empty and falls through to the message.
        return;
#endif
    }
    // Reached when a value was found but nothing started, or on Windows when neither value exists.
    if (!started)
        Msg::Refuse(this, tr("System Information Is Unavailable At This Time"));
}

bool frmAbout::GetKeyValue(quint32 KeyRoot, const QString& KeyName, const QString& SubKeyRef, QString& KeyVal)
{
    // Registry::Read fails for a value larger than this many bytes, and KeyVal is then cleared.
    constexpr qsizetype kBufferSize = 1024;
    Registry::Value value;
    if (!Registry::Read(KeyRoot, KeyName, SubKeyRef, kBufferSize, value)) {
        KeyVal.clear();
        return false;
    }
    QByteArray data = value.data;
    // Registry text commonly ends in a zero byte, which would otherwise land inside the QString;
    // only one such byte is removed.
    if (!data.isEmpty() && data.back() == '\0')
        data.chop(1);
    switch (value.kind) {
    case Registry::Text:
        KeyVal = QString::fromLocal8Bit(data);
        break;
    case Registry::Number: {
        // Little-endian; a dropped trailing zero byte does not change the number.
        quint32 number = 0;
        // Bytes 2A 01 00 00 read from the last down give 0x012A = 298. At most four bytes are
        // used, and the three left after the chop give the same 298, since the dropped byte is
        // zero.
        for (qsizetype i = std::min<qsizetype>(data.size(), 4) - 1; i >= 0; --i)
            number = (number << 8) | quint8(data.at(i));
        KeyVal = QString::number(number);
        break;
    }
    default:
        // Binary and other kinds leave KeyVal as it was but still return true.
        break;
    }
    return true;
}
