#pragma once
// Answers the real message boxes and file dialogs that a test provokes, in
// the order they are expected, as a user would. It polls the active modal
// widget and answers through queued calls (a direct call from the timer would
// freeze when one dialog opens another). An unexpected dialog is recorded as
// a failure and closed, so that no test hangs.

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

struct SeenDialog
{
    bool isFileDialog = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    // The button that Return presses, and the text below the question.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QString informativeText;
    // File dialogs: the name filters and accept mode offered.
    QStringList nameFilters;
    bool saveForm = false;
    QString directory;
    QString preselectedName;
};

class DialogDriver : public QObject
{
    Q_OBJECT
public:
    DialogDriver();
    ~DialogDriver() override;

    // The next dialog is a message box; press this button. A meanwhile
    // action runs while the box is showing, before the button is pressed:
    // what another copy of the program might do while a question waits.
    DialogDriver& button(QMessageBox::StandardButton b, std::function<void()> meanwhile = {});
    // The next dialog is a file dialog; type the path and press Return.
    // closed runs once the dialog has closed on that name: the moment an
    // operation on the chosen file begins.
    DialogDriver& file(const QString& path, std::function<void()> closed = {});
    // The next dialog is a file dialog; cancel it.
    DialogDriver& cancelFile();
    // The next dialog is a progress dialog; press its Cancel button. A
    // progress dialog that no expectation names is left to finish.
    DialogDriver& cancelProgress();

    // Saves a picture of each dialog, as it shows before its answer, to
    // <prefix>-<n> through saveScreenshot (only when screenshots are asked for).
    DialogDriver& screenshots(const QString& prefix)
    {
        m_shotPrefix = prefix;
        return *this;
    }

    // Every dialog seen, in order, answered or not.
    const QList<SeenDialog>& seen() const { return m_seen; }
    QStringList texts() const;
    // Expectations not yet met.
    int pending() const { return int(m_queue.size()); }
    // Empty when all went as expected; else what went wrong.
    QString failure() const { return m_failure; }
    // True when nothing is pending and nothing unexpected happened.
    bool done() const { return m_queue.isEmpty() && m_failure.isEmpty(); }

private:
    struct Expectation
    {
        enum Kind
        {
            Button,
            File,
            CancelFile,
            CancelProgress
        } kind;
        QMessageBox::StandardButton button = QMessageBox::NoButton;
        QString path;
        std::function<void()> meanwhile;
        std::function<void()> closed = {};
    };
    void poll();
    void answer(QWidget* modal);

    QTimer m_timer;
    QList<Expectation> m_queue;
    QList<SeenDialog> m_seen;
    QString m_failure;
    QString m_shotPrefix;
};
