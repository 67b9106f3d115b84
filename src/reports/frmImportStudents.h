#pragma once
// Bringing students in from a spreadsheet: the file's columns beside the
// card's fields, a preview of the first rows, and the import itself.

#include "reports/StudentImport.h"
#include "shell/ChildWindow.h"

#include <QVector>

#include <array>

class QAbstractItemModel;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QTableView;
class QToolButton;
class ImportPreviewModel;

// Menu "Import Students...": asks for the file, reads it and opens the
// mapping window on it.
void ImportStudentsFromFile(QWidget* parent);

class frmImportStudents : public ChildWindow
{
    Q_OBJECT
public:
    // The window works on the table read from path until it closes.
    frmImportStudents(const QString& path, const ImportTable& table, QWidget* parent = nullptr);

private slots:
    void btnImport_Click();
    void btnCancel_Click();

private:
    // A further column of a field that joins several: what comes between it
    // and the text before, the column, and the button that takes it away.
    struct JoinedPart
    {
        QComboBox* joiner;
        QComboBox* column;
        QToolButton* remove;
    };

    void closeWindow();
    void addPart(int field, const ImportPart& part);
    void removePart(int field, QToolButton* remove);
    // Puts the fields' rows in place after a column was added or taken away.
    void layoutFields();
    void refit();
    ImportMapping chosenMapping() const;
    // The preview shows each field that joins columns as it will be stored.
    void showJoined();

    QString m_path;
    ImportTable m_table;

    QLabel* lblFile;
    QGridLayout* m_fields = nullptr;
    std::array<QLabel*, kImportFieldCount> m_labels{};
    std::array<QComboBox*, kImportFieldCount> m_columns{};
    std::array<QToolButton*, kImportFieldCount> m_addPart{}; // only for the fields that join
    std::array<QVector<JoinedPart>, kImportFieldCount> m_parts;
    QAbstractItemModel* m_choices = nullptr;
    ImportPreviewModel* m_preview = nullptr;
    QTableView* grdPreview;
    QCheckBox* chkSkipExisting;
    QPushButton* btnImport;
    QPushButton* btnCancel;
};
