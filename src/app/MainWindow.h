#pragma once
// The frame of the program: the multiple-document area with every child
// window, the menus, the student count in the status bar, and the registry
// that keeps one instance of each window class.

#include "shell/ChildWindow.h"
#include "shell/CommonDialog.h"
#include "shell/Host.h"
#include "shell/WorkerCall.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;

class MainWindow : public QMainWindow, public Host
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The one main window of the run, or nullptr before it exists. For the
    // frame's own files; windows reach the frame through Host.
    static MainWindow* instance();

    QMdiArea* mdiArea() const { return m_mdi; }
    QLabel* statusPanel() const { return m_status; }

    // Host
    CommonDialog& commonDialog() override { return m_dialog; }
    void setWorkflowMenusEnabled(bool enabled) override;
    void showStatusMessage(const QString& text) override;
    ChildWindow* showChild(const QMetaObject* type, const std::function<ChildWindow*()>& create) override;
    ChildWindow* findChildWindow(const QMetaObject* type) const override;
    void hideChild(const QMetaObject* type) override;
    void unloadChild(const QMetaObject* type) override;
    bool childShown(const QMetaObject* type) const override;
    void openStudentSearch() override;
    void openStudentDetails(const StudentRef& student) override;
    void openStudentEditor(const StudentRef& student) override;
    void openCourseEditor(const StudentRef& student, bool backToDetails) override;

    // Centres a child frame on the main window's work area.
    void centreChild(QWidget* frame);

    // Shows the window where and as large as it was when it last closed;
    // maximised when nothing is remembered.
    void showAsLastTime();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The close box and Alt+F4: forms with unsaved changes are asked about first.
    void closeEvent(QCloseEvent* event) override;

private:
    // "Total number of students in database: N " in the status bar, counted
    // afresh whenever the records announce a change of students.
    void showStudentCount();
    void showCount(qint64 students);
    // Asks about each form that holds unsaved changes: Save, Discard or
    // Cancel. False when the program is to stay open. asked tells whether
    // there was any such form.
    bool settleUnsavedForms(bool* asked = nullptr);
    void buildMenus();
    QAction* addEntry(QMenu* menu, const char* name, const QString& caption, void (MainWindow::*slot)());
    // The Window menu lists the child windows shown now.
    void updateWindowMenu();
    void rememberGeometry();

    // Menu commands.
    void backupDatabase();
    void restoreBackup();
    void importStudents();
    void setBackgroundImage();
    void exitProgram();
    void searchStudents();
    void viewInstructors();
    void viewCourses();
    void viewAgencies();
    void addNewStudent();
    void listCoursesCompleted();
    void exportEmailList();
    void exportAllRecords();
    void openHelp();
    void showAbout();

    QMdiArea* m_mdi;
    QLabel* m_status;
    QTimer m_recount;
    LatestWork m_countRead;
    CommonDialog m_dialog;
    QHash<const QMetaObject*, QPointer<ChildFrame>> m_frames;
    QMenu* m_mnuAdd = nullptr;
    QMenu* m_mnuWindow = nullptr;
    QAction* m_cascade = nullptr;
    QAction* m_tile = nullptr;
    QList<QAction*> m_gated;
};
