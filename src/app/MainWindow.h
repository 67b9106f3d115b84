#pragma once
// The frame of the program: the multiple-document area with every child
// window, the menus, the student count in the status bar, and the registry
// that keeps one instance of each window class.

#include "shell/ChildWindow.h"
#include "shell/CommonDialog.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;

class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The one main window of the run, or nullptr before it exists.
    static MainWindow* instance();

    QMdiArea* mdiArea() const { return m_mdi; }
    CommonDialog& commonDialog() { return m_dialog; }
    QLabel* statusPanel() const { return m_status; }

    void setWorkflowMenusEnabled(bool enabled);
    void showStudentCount();

    // Window registry: one instance per window class.
    template <class W> W* showWindow()
    {
        return static_cast<W*>(showChild(&W::staticMetaObject, [] { return new W(); }));
    }
    template <class W> W* findWindow() const
    {
        return static_cast<W*>(findChildWindow(&W::staticMetaObject));
    }
    template <class W> void hideWindow() { hideChild(&W::staticMetaObject); }
    template <class W> void unloadWindow() { unloadChild(&W::staticMetaObject); }
    template <class W> bool isLoaded() const { return findChildWindow(&W::staticMetaObject) != nullptr; }
    template <class W> bool isShown() const { return childShown(&W::staticMetaObject); }

    ChildWindow* showChild(const QMetaObject* type, const std::function<ChildWindow*()>& create);
    ChildWindow* findChildWindow(const QMetaObject* type) const;
    void hideChild(const QMetaObject* type);
    void unloadChild(const QMetaObject* type);
    bool childShown(const QMetaObject* type) const;

    // Centres a child frame on the main window's work area.
    void centreChild(QWidget* frame);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus();
    QAction* addEntry(QMenu* menu, const char* name, const QString& caption, void (MainWindow::*slot)());

    // Menu commands.
    void backupDatabase();
    void restoreBackup();
    void setBackgroundImage();
    void exitProgram();
    void searchStudents();
    void viewInstructors();
    void viewCourses();
    void viewAgencies();
    void addNewStudent();
    void listCoursesCompleted();
    void exportEmailList();
    void openHelp();
    void showAbout();

    QMdiArea* m_mdi;
    QLabel* m_status;
    CommonDialog m_dialog;
    QHash<const QMetaObject*, QPointer<ChildFrame>> m_frames;
    QMenu* m_mnuAdd = nullptr;
    QList<QAction*> m_gated;
};
