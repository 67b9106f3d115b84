#pragma once
// Base of every child window of the main window. A window is loaded when it is
// first shown (its load step runs once) and unloaded when it closes by any
// route, its close box included (its unload step runs, then it is destroyed).

#include <QKeySequence>
#include <QMdiSubWindow>
#include <QWidget>

class QPushButton;

// The platform's bindings of a standard key, and fallback where the platform
// has none or another (Quit has no binding on some platforms).
QList<QKeySequence> StandardKeys(QKeySequence::StandardKey key, const QKeySequence& fallback = {});

class ChildWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ChildWindow(QWidget* parent = nullptr);

    // The load step: runs once, after the window has been placed in its frame
    // and before it is first shown.
    virtual void load() {}
    // The unload step: runs each time the window unloads.
    virtual void unload() {}

    // Fixes the window's outer size to the designed size in twips, never
    // smaller than its contents need.
    void setDesignSize(int widthTwips, int heightTwips);
    QSize designSize() const { return m_designSize; }

    // Editors: Return presses ok (or the focused push button), Escape presses
    // cancel, wherever the focus is in the window, unless the focused control
    // uses the key itself (a line break in a multi-line box).
    void setDialogButtons(QPushButton* ok, QPushButton* cancel);
    // Windows without an ok button: Escape presses close. A window that names
    // no button closes on Escape as its close box closes it.
    void setCloseButton(QPushButton* close) { m_cancel = close; }
    // Escape, from wherever it reached the window or its frame.
    void escapePressed();

    // A key that presses a button while the focus is in this window, e.g.
    // Print for a print button (see StandardKeys).
    void bindKey(QKeySequence::StandardKey key, QPushButton* button, const QKeySequence& fallback = {});

    // Forms: true while the form holds changes that are not saved.
    virtual bool hasUnsavedChanges() const { return false; }
    // Presses the form's Save button (the ok button of setDialogButtons). A
    // form closes itself once its save went through and stays open when the
    // save was refused or declined, so true means the changes were saved. The
    // window may be gone when this returns.
    bool saveUnsavedChanges();

    // Set while the load step asked the window to stay hidden.
    bool hiddenDuringLoad() const { return m_hiddenDuringLoad; }
    void setHiddenDuringLoad(bool hidden) { m_hiddenDuringLoad = hidden; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QSize m_designSize;
    bool m_hiddenDuringLoad = false;
};

// The frame a child window lives in; runs the unload step when it closes.
class ChildFrame : public QMdiSubWindow
{
    Q_OBJECT
public:
    explicit ChildFrame(ChildWindow* window, QWidget* parent = nullptr);
    ChildWindow* window() const { return m_window; }
    // Sizes the frame around its window once the window's size is known.
    void fitToWindow();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ChildWindow* m_window;
    bool m_unloading = false;
};
