#include "shell/ChildWindow.h"
#include "shell/Guard.h"
#include "shell/Twips.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

ChildWindow::ChildWindow(QWidget* parent) : QWidget(parent) {}

void ChildWindow::setDialogButtons(QPushButton* ok, QPushButton* cancel)
{
    m_ok = ok;
    m_cancel = cancel;
}

bool ChildWindow::saveUnsavedChanges()
{
    if (!m_ok || !m_ok->isEnabled())
        return false;
    QPointer<ChildWindow> self(this);
    m_ok->click();
    return !self;
}

void ChildWindow::keyPressEvent(QKeyEvent* event)
{
    // Keys reach this only when the focused control left them unused.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_ok) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        QPushButton* target = focused && isAncestorOf(focused) ? focused : m_ok;
        if (target->isEnabled())
            target->click();
        return;
    }
    if (plain && event->key() == Qt::Key_Escape && m_cancel) {
        if (m_cancel->isEnabled())
            m_cancel->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ChildWindow::setDesignSize(int widthTwips, int heightTwips)
{
    m_designSize = QSize(TwipsToPixels(widthTwips), TwipsToPixels(heightTwips));
}

ChildFrame::ChildFrame(ChildWindow* window, QWidget* parent) : QMdiSubWindow(parent), m_window(window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(window);
    setObjectName(window->objectName() + QStringLiteral("Frame"));
    // Fixed border, a close box, no minimise or maximise button.
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(window->windowTitle());
    connect(window, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
}

void ChildFrame::fitToWindow()
{
    if (m_window->layout())
        m_window->layout()->activate();
    QSize inner = m_window->minimumSizeHint().expandedTo(m_window->sizeHint());
    const QSize design = m_window->designSize();
    if (design.isValid()) {
        // The designed size is the outer size: take off the frame's border.
        const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
        const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
        inner = inner.expandedTo(QSize(design.width() - 2 * border, design.height() - title - border));
    }
    m_window->setFixedSize(inner);
    adjustSize();
    setFixedSize(sizeHint().expandedTo(size()));
}

void ChildFrame::closeEvent(QCloseEvent* event)
{
    if (!m_unloading) {
        m_unloading = true;
        RunGuarded(this, [this] { m_window->unload(); });
    }
    event->accept();
}
