#include "shell/ChildWindow.h"
#include "shell/Guard.h"
#include "shell/Twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

QList<QKeySequence> StandardKeys(QKeySequence::StandardKey key, const QKeySequence& fallback)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    if (!fallback.isEmpty() && !keys.contains(fallback))
        keys.append(fallback);
    return keys;
}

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
    if (plain && event->key() == Qt::Key_Escape) {
        escapePressed();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ChildWindow::escapePressed()
{
    if (m_cancel) {
        // Same route as a click, questions included.
        if (m_cancel->isEnabled())
            m_cancel->click();
        return;
    }
    if (QWidget* frame = parentWidget(); frame && frame->windowType() == Qt::SubWindow)
        frame->close();
}

void ChildWindow::bindKey(QKeySequence::StandardKey key, QPushButton* button, const QKeySequence& fallback)
{
    auto* action = new QAction(this);
    action->setShortcuts(StandardKeys(key, fallback));
    // Inside a child window of the multiple-document area, a window shortcut
    // only fires while the focus is in that window.
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    connect(action, &QAction::triggered, button, [button] {
        if (button->isEnabled() && button->isVisible())
            button->click();
    });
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

void ChildFrame::keyPressEvent(QKeyEvent* event)
{
    // Moving or sizing the frame by keyboard takes Escape first (to end it).
    QMdiSubWindow::keyPressEvent(event);
    if (event->isAccepted())
        return;
    // Otherwise the frame has the focus because nothing inside the window
    // can take it.
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        m_window->escapePressed();
    }
}

void ChildFrame::closeEvent(QCloseEvent* event)
{
    if (!m_unloading) {
        m_unloading = true;
        RunGuarded(this, [this] { m_window->unload(); });
    }
    event->accept();
}
