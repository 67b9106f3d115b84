/*
 * On each timer tick, the code looks at the active modal widget. A dialog not yet handled is
 * tagged with the current time, recorded in m_seen and matched against the front of the
 * expectation queue that button, file, cancelFile and cancelProgress fill. A match is answered by
 * a queued click, a typed name or a reject. A mismatch, or a dialog arriving when the queue is
 * empty, appends a line to m_failure and the dialog is rejected. Progress dialogs are touched only
 * when CancelProgress is next in the queue.
 */
#include "helpers/DialogDriver.h"
#include "helpers/TestEnv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

namespace {
// Property set on every handled dialog, holding the milliseconds since the epoch when it was
// handled; its presence is what makes later ticks skip the dialog.
const char* const kHandled = "ambrixTestAnsweredAt";
constexpr qint64 kStuckMs = 5000;

// Clicks the button from the event loop, as a user would, once the caller has returned.
void ClickLater(QAbstractButton* button)
{
    // The guarded pointer turns the queued click into nothing when the button is destroyed before
    // the click runs.
    QPointer<QAbstractButton> b = button;
    QMetaObject::invokeMethod(
        button,
        [b] {
            if (b)
                b->click();
        },
        Qt::QueuedConnection);
}
} // namespace

DialogDriver::DialogDriver()
{
    // Timers keep firing inside a dialog's own event loop, so a dialog opened with exec is still
    // seen by poll.
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &DialogDriver::poll);
    m_timer.start();
}

DialogDriver::~DialogDriver()
{
    m_timer.stop();
}

DialogDriver& DialogDriver::button(QMessageBox::StandardButton b, std::function<void()> meanwhile)
{
    m_queue.append({Expectation::Button, b, {}, std::move(meanwhile)});
    return *this;
}

DialogDriver& DialogDriver::file(const QString& path, std::function<void()> closed)
{
    m_queue.append({Expectation::File, QMessageBox::NoButton, path, {}, std::move(closed)});
    return *this;
}

DialogDriver& DialogDriver::cancelFile()
{
    m_queue.append({Expectation::CancelFile, QMessageBox::NoButton, {}, {}});
    return *this;
}

DialogDriver& DialogDriver::cancelProgress()
{
    m_queue.append({Expectation::CancelProgress, QMessageBox::NoButton, {}, {}});
    return *this;
}

QStringList DialogDriver::texts() const
{
    QStringList t;
    for (const auto& s : m_seen)
        t << s.text;
    return t;
}

void DialogDriver::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    if (auto* progress = qobject_cast<QProgressDialog*>(modal)) {
        // A progress dialog that nobody expects is left untagged, so a CancelProgress queued later
        // can still cancel it.
        if (m_queue.isEmpty() || m_queue.first().kind != Expectation::CancelProgress ||
            progress->property(kHandled).isValid())
            return;
        m_queue.removeFirst();
        progress->setProperty(kHandled, QDateTime::currentMSecsSinceEpoch());
        SeenDialog seen;
        seen.title = progress->windowTitle();
        seen.text = progress->labelText();
        m_seen.append(seen);
        ClickLater(progress->findChild<QPushButton*>());
        return;
    }
    const QVariant answeredAt = modal->property(kHandled);
    if (answeredAt.isValid()) {
        // Answered but still open (a typed name the dialog refused, say):
        // close it rather than let the test hang.
        if (QDateTime::currentMSecsSinceEpoch() - answeredAt.toLongLong() > kStuckMs) {
            m_failure +=
                QStringLiteral("dialog \"%1\" stayed open after its answer\n").arg(modal->windowTitle());
            // Re-tagging with the current time spaces further rejects 5 seconds apart instead of
            // sending one on every tick.
            modal->setProperty(kHandled, QDateTime::currentMSecsSinceEpoch());
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
        }
        return;
    }
    // The dialog is tagged before it is answered, so the next tick, which can come before the
    // queued answer runs, does not answer it a second time.
    modal->setProperty(kHandled, QDateTime::currentMSecsSinceEpoch());
    answer(modal);
}

void DialogDriver::answer(QWidget* modal)
{
    SeenDialog seen;
    seen.title = modal->windowTitle();
    auto* box = qobject_cast<QMessageBox*>(modal);
    auto* fileDialog = qobject_cast<QFileDialog*>(modal);
    if (box) {
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        seen.informativeText = box->informativeText();
        // Without a default set, the dialog makes its first button in the
        // focus chain the default when it shows; either way that button says so.
        for (QAbstractButton* b : box->buttons())
            if (auto* push = qobject_cast<QPushButton*>(b); push && push->isDefault())
                seen.defaultButton = box->standardButton(push);
    } else if (fileDialog) {
        seen.isFileDialog = true;
        seen.nameFilters = fileDialog->nameFilters();
        seen.saveForm = fileDialog->acceptMode() == QFileDialog::AcceptSave;
        seen.directory = fileDialog->directory().absolutePath();
        // fileNameEdit is the name box of Qt's widget-based file dialog, the kind the tests get
        // with native dialogs turned off.
        if (auto* edit = fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            seen.preselectedName = edit->text();
    }
    m_seen.append(seen);
    // Shots are numbered by the count of dialogs seen: the third dialog with prefix "x" is saved
    // as "x-3".
    if (!m_shotPrefix.isEmpty())
        saveScreenshot(modal, QStringLiteral("%1-%2").arg(m_shotPrefix).arg(m_seen.size()));

    QPointer<QWidget> target(modal);
    auto closeIt = [target] {
        if (target)
            QMetaObject::invokeMethod(target, "reject", Qt::QueuedConnection);
    };
    if (m_queue.isEmpty()) {
        m_failure += QStringLiteral("unexpected dialog \"%1\": %2\n").arg(seen.title, seen.text);
        closeIt();
        return;
    }
    // The expectation is used up even when the dialog does not match it, so pending counts only
    // the expectations never reached.
    const Expectation e = m_queue.takeFirst();
    if (e.kind == Expectation::Button) {
        if (!box || !box->button(e.button)) {
            m_failure += QStringLiteral("expected a message box with that button, got \"%1\": %2\n")
                             .arg(seen.title, seen.text);
            closeIt();
            return;
        }
        // meanwhile runs synchronously now, while the box still shows; the click follows later
        // from the event loop.
        if (e.meanwhile)
            e.meanwhile();
        ClickLater(box->button(e.button));
        return;
    }
    if (!fileDialog) {
        m_failure += QStringLiteral("expected a file dialog, got \"%1\": %2\n").arg(seen.title, seen.text);
        closeIt();
        return;
    }
    if (e.kind == Expectation::CancelFile) {
        closeIt();
        return;
    }
    // A single-shot connection runs closed once, at the first finished signal.
    if (e.closed)
        connect(fileDialog, &QDialog::finished, this, e.closed, Qt::SingleShotConnection);
    QPointer<QLineEdit> edit = fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString path = e.path;
    // If the name box is missing, the queued call does nothing and the dialog stays open until the
    // stuck check rejects it 5 seconds later.
    QMetaObject::invokeMethod(
        fileDialog,
        [edit, path] {
            if (!edit)
                return;
            edit->setFocus();
            edit->setText(path);
            QTest::keyClick(edit, Qt::Key_Return);
        },
        Qt::QueuedConnection);
}
