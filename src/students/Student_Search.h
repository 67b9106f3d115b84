#pragma once
// The student search window: find students by parts of their names, list
// them, and open the chosen one's details.

#include "shell/ChildWindow.h"
#include "shell/WorkerCall.h"

#include <QTimer>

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
    // Typing in a name box runs it after a short pause.
    void runSearch();
    // True while the list is not yet the answer to the boxes: from a typed
    // change or an announced change of the records until the rows are listed.
    bool searching() const
    {
        return m_search.running() || m_typingPause.isActive() || m_changesSettle.isActive();
    }

signals:
    // A search's rows are listed (or its error shown).
    void searchFinished();
    // A search began reading; its rows follow with searchFinished unless a
    // newer search supersedes it.
    void searchStarted();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Afresh: the rows go at once (they answer another question). InPlace:
    // the same question asked again after the records changed; the rows stay
    // until the new ones replace them, and the chosen student stays chosen.
    enum class Listing
    {
        Afresh,
        InPlace
    };
    void startSearch(Listing listing);
    void namesEdited();
    void recordsChanged();
    void showCount(int found);
    void searchListItemClick(int row);
    void viewStudentClicked();
    void closeClicked();

    QLabel* Label1; // caption "First Name" of first_name
    QLineEdit* first_name;
    QLabel* Label2; // caption "Last Name" of last_name
    QLineEdit* last_name;
    QPushButton* Command1; // Search: runs the search
    ListView* searchList;
    QPushButton* btnViewStudent;
    QPushButton* btnClose;
    QLabel* lblCount;
    // The search still reading, if any.
    LatestWork m_search;
    // Restarted by each typed change: the search runs once the typing pauses.
    QTimer m_typingPause;
    // Gathers a burst of announced changes (an import announces each row)
    // into one new search.
    QTimer m_changesSettle;
    // A search has been asked for: announced changes repeat it. Until then
    // the list stays empty, as the window opened.
    bool m_asked = false;
};
