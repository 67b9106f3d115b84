#pragma once
// What the windows may ask of the frame they live in. The main window
// implements it; windows never include the main window, so the frame can
// change without touching them.

#include "shell/ChildWindow.h"
#include "shell/CommonDialog.h"

#include <QString>
#include <QtGlobal>

#include <functional>

// The student a window works on, given to it when it opens and kept until it
// closes, whatever other windows do meanwhile.
struct StudentRef
{
    qint32 id = 0;
    QString name; // first name, a space, last name
};

class Host
{
public:
    virtual ~Host() = default;

    // Window registry: one instance per window class. Showing loads the
    // window (create, then its load step) unless it is loaded, and brings it
    // forward; an already loaded window keeps what it was opened with.
    virtual ChildWindow* showChild(const QMetaObject* type, const std::function<ChildWindow*()>& create) = 0;
    virtual ChildWindow* findChildWindow(const QMetaObject* type) const = 0;
    virtual void hideChild(const QMetaObject* type) = 0;
    virtual void unloadChild(const QMetaObject* type) = 0;
    virtual bool childShown(const QMetaObject* type) const = 0;

    template <class W, class... Args> W* showWindow(Args... args)
    {
        return static_cast<W*>(showChild(&W::staticMetaObject, [args...] { return new W(args...); }));
    }
    template <class W> W* findWindow() const
    {
        return static_cast<W*>(findChildWindow(&W::staticMetaObject));
    }
    template <class W> void hideWindow() { hideChild(&W::staticMetaObject); }
    template <class W> void unloadWindow() { unloadChild(&W::staticMetaObject); }
    template <class W> bool isLoaded() const { return findChildWindow(&W::staticMetaObject) != nullptr; }
    template <class W> bool isShown() const { return childShown(&W::staticMetaObject); }

    // Windows of other subsystems, opened with what they work on.
    // The search window, shown again as it was: it follows changes itself.
    virtual void openStudentSearch() = 0;
    // The details view of the student (an open view of the same student is
    // shown as it is: it follows changes itself).
    virtual void openStudentDetails(const StudentRef& student) = 0;
    // The entry form, changing the student's card.
    virtual void openStudentEditor(const StudentRef& student) = 0;
    // The course editor of the student; on Close it goes back to the details
    // view when backToDetails is set.
    virtual void openCourseEditor(const StudentRef& student, bool backToDetails) = 0;

    // The one file dialog that the frame's commands share.
    virtual CommonDialog& commonDialog() = 0;
    // A note in the status bar on what a command did, shown for a while in
    // place of the student count.
    virtual void showStatusMessage(const QString& text) = 0;
    // The six gated menu entries; a plain switch, not a count.
    virtual void setWorkflowMenusEnabled(bool enabled) = 0;
};

// The frame of the run, or nullptr before it exists (and after it is gone).
Host* CurrentHost();
void SetCurrentHost(Host* host);
