#include "app/frmSplash.h"
#include "app/Branding.h"
#include "app/Startup.h"
#include "shell/Twips.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

// A tool window has no taskbar entry and, unlike a splash-screen window, the
// window manager lets it take the keyboard focus.
frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    ApplyBrandColours(this);
    setFixedSize(TwipsToPixels(7380), TwipsToPixels(4260));
    setFocusPolicy(Qt::StrongFocus);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    Frame1->setFrameShadow(QFrame::Raised);
    Frame1->setLineWidth(2);
    ApplyBrandColours(Frame1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Frame1);

    Image1 = BrandLogo(Frame1, "Image1");
    lblCompanyProduct = BrandLabel(Frame1, "lblCompanyProduct", QStringLiteral("Vantrel Software"), 18, true);
    lblProductName = BrandLabel(Frame1, "lblProductName", QStringLiteral("Ambrix"), 15.75, true);
    // The design text; it names the release the splash was drawn for.
    lblVersion = BrandLabel(Frame1, "lblVersion", tr("Version 1.02"), 12, true);
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1 = BrandLabel(Frame1, "Label1", tr("Click to continue......"), 0, false);

    auto* grid = new QGridLayout(Frame1);
    grid->setContentsMargins(16, 16, 16, 12);
    grid->setHorizontalSpacing(16);
    grid->addWidget(Image1, 0, 0, 3, 1, Qt::AlignTop | Qt::AlignLeft);
    grid->addWidget(lblCompanyProduct, 0, 1, Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(lblProductName, 1, 1, Qt::AlignLeft | Qt::AlignTop);
    grid->setRowStretch(2, 1);
    grid->addWidget(Label1, 3, 0, 1, 2, Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(lblVersion, 3, 1, Qt::AlignRight | Qt::AlignBottom);
    grid->setColumnStretch(1, 1);

    // A click on any part closes the window; keys reach the window first.
    for (QWidget* w : {static_cast<QWidget*>(Frame1), static_cast<QWidget*>(Image1),
                       static_cast<QWidget*>(lblCompanyProduct), static_cast<QWidget*>(lblProductName),
                       static_cast<QWidget*>(lblVersion), static_cast<QWidget*>(Label1)})
        w->installEventFilter(this);

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10000);
    connect(Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);
    Timer1->start();
}

void frmSplash::Timer1_Timer()
{
    close();
}

void frmSplash::keyPressEvent(QKeyEvent* event)
{
    // Only keys that type a character count; Enter and Escape do, Shift alone does not.
    if (!event->text().isEmpty()) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool frmSplash::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        close();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return event->isAccepted();
    }
    return QWidget::eventFilter(watched, event);
}

void frmSplash::closeEvent(QCloseEvent* event)
{
    unload();
    event->accept();
}

void frmSplash::unload()
{
    // The timer may fire while a key press is being handled: open the main window once.
    if (m_unloaded)
        return;
    m_unloaded = true;
    Timer1->stop();
    ShowMainWindow();
}
