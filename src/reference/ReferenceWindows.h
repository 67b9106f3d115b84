#pragma once
// The list window and the editor behind agencies, courses and instructors.
// One mechanism, configured by a ReferenceKind that holds what differs: the
// table, the list's columns, the editor's fields, the texts and the window
// classes. Each window class is a tiny subclass, because the main window keeps
// one instance per class.

#include "reference/ReferenceRecords.h"
#include "shell/ChildWindow.h"

#include <QVector>

class ListView;
class QComboBox;
class QLineEdit;
class QPushButton;

// A window class as the main window's registry knows it.
struct WindowType
{
    const QMetaObject* meta;
    ChildWindow* (*create)();
};
template <class W> WindowType windowTypeOf()
{
    return WindowType{&W::staticMetaObject, []() -> ChildWindow* { return new W(); }};
}

struct ReferenceColumn
{
    QString title;
    int widthTwips; // -1: the list's default width; 0: hidden
};

// One row of the editor: a label and a text box, or a label and the agency choice.
struct ReferenceField
{
    const char* labelName;
    QString label;
    const char* controlName;
    QString storeField; // read on Edit, written on Save
    bool isAgency;
    int widthTwips; // of a text box
};

struct ReferenceKind
{
    const ReferenceTable& table;
    WindowType listWindow;
    WindowType editorWindow;

    QString listCaption;
    const char* listControl;
    QVector<ReferenceColumn> columns;
    int listWidthTwips;
    int listHeightTwips;

    QString editCaption; // the editor's designed caption
    QString addCaption;
    QVector<ReferenceField> fields;
    int editorWidthTwips;
    int editorHeightTwips;

    QString inUseText;
    QString deleteQuestion;
    QString deleteTitle;

    // The row changed since the editor loaded it: reload it?
    QString changedQuestion;
    // The row the editor changes was deleted since it loaded it.
    QString goneText;
    // The row the list shows was deleted since the list read it.
    QString goneFromListText;

    bool hasAgency() const;
};

class ReferenceList : public ChildWindow
{
    Q_OBJECT
public:
    ReferenceList(const ReferenceKind& kind, QWidget* parent);

    void load() override;
    void unload() override;
    // Clears the list and fills it again from the store.
    void loadList();

private slots:
    void cmdEditClicked();
    void cmdAddClicked();
    void cmdDeleteClicked();
    void cmdCloseClicked();

private:
    const ReferenceKind& m_kind;
    ListView* m_list;
    QPushButton* m_cmdEdit;
    QPushButton* m_cmdAdd;
    QPushButton* m_cmdDelete;
    QPushButton* m_cmdClose;
};

class ReferenceEditor : public ChildWindow
{
    Q_OBJECT
public:
    ReferenceEditor(const ReferenceKind& kind, QWidget* parent);

    // Prepares a freshly loaded editor to add a row.
    void beginAdd(const QVector<AgencyChoice>& agencies);
    // Prepares a freshly loaded editor to change row id, filled from the row as read.
    void beginEdit(qint32 id, const ReferenceRecord& row, const QVector<AgencyChoice>& agencies);
    // Something was typed or chosen since the editor was filled.
    bool hasUnsavedChanges() const override;

private slots:
    void cmdSaveClicked();
    void cmdCancelClicked();

private:
    void fillAgencies(const QVector<AgencyChoice>& agencies, qint32 chosen);
    // Shows the edited row as it is stored now; the user's edits are dropped.
    void reloadRow();

    const ReferenceKind& m_kind;
    // The row being changed, given when the editor opened and held until it
    // closes, whatever other windows hand over meanwhile; with the stamp of
    // the row as it was loaded, so that Save never overwrites a change that
    // the user has not seen.
    std::optional<EditedRow> m_edited;
    QVector<QLineEdit*> m_boxes; // by field, null for the agency row
    QComboBox* m_cmbAgency = nullptr;
    bool m_agencyChosen = false; // by the user; filling the choice does not count
    QPushButton* m_cmdSave;
    QPushButton* m_cmdCancel;
};
