#pragma once
// Bringing students in from a spreadsheet: the file's columns beside the
// card's fields, a preview of the first rows, and the import itself.

#include "reports/StudentImport.h"
#include "shell/ChildWindow.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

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
    void closeWindow();

    QString m_path;
    ImportTable m_table;

    QLabel* lblFile;
    std::array<QComboBox*, kImportFieldCount> m_columns{};
    QTableView* grdPreview;
    QCheckBox* chkSkipExisting;
    QPushButton* btnImport;
    QPushButton* btnCancel;
};
