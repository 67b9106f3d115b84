#pragma once
// The student search window: find students by parts of their names, list
// them, and open the chosen one's details.

#include "shell/ChildWindow.h"
#include "shell/WorkerCall.h"

#include <atomic>
#include <memory>

class ListView;
class QLabel;
class QLineEdit;
class QPushButton;

class Student_Search : public ChildWindow
{
    Q_OBJECT
public:
    explicit Student_Search(QWidget* parent = nullptr);

    void load() override;
    void unload() override;

    // The Search action, as a click on "Search" runs it; other windows call it
    // to refresh the list after a change. The rows are read on a worker and
    // listed when they arrive; a newer search supersedes one still running.
    void runSearch();
    // True from a search's start until its rows are listed.
    bool searching() const { return m_search.running(); }

signals:
    // A search's rows are listed (or its error shown).
    void searchFinished();

private:
    void searchListItemClick(int row);
    void viewStudentClicked();
    void closeClicked();

    QLabel* Label1;
    QLineEdit* first_name;
    QLabel* Label2;
    QLineEdit* last_name;
    QPushButton* Command1;
    ListView* searchList;
    QPushButton* btnViewStudent;
    QPushButton* btnClose;
    // The search still reading, if any.
    LatestWork m_search;
};
