#include "reports/frmImportStudents.h"
#include "shell/FileChoice.h"
#include "shell/Guard.h"
#include "shell/Host.h"
#include "shell/Messages.h"
#include "shell/ProgressTask.h"
#include "store/ChangeNotifier.h"

#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kPreviewRows = 10;
// Preview columns fitted to their texts at the start: more than the window
// shows at once. The others keep the default width.
constexpr int kFittedColumns = 40;

QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString ReadFailure(const QString& path, const ImportFileError& e)
{
    const QString file = Shown(path);
    switch (e.kind()) {
    case ImportFileError::Unreadable:
        return QCoreApplication::translate("frmImportStudents", "The file \"%1\" could not be read: %2")
            .arg(file, e.detail());
    case ImportFileError::Empty:
        return QCoreApplication::translate(
                   "frmImportStudents",
                   "The file \"%1\" holds no students to import: it needs a row of column "
                   "headings and at least one row below it.")
            .arg(file);
    case ImportFileError::TooLarge:
        return QCoreApplication::translate(
                   "frmImportStudents",
                   "The file \"%1\" is too large to import. Files of up to 1 GiB (uncompressed) "
                   "are taken.")
            .arg(file);
    case ImportFileError::TooManyRows:
        return QCoreApplication::translate(
                   "frmImportStudents", "The file \"%1\" has more than %L2 rows. Please import it in parts.")
            .arg(file)
            .arg(kMaxImportRows);
    case ImportFileError::NotWorkbook:
        return QCoreApplication::translate(
                   "frmImportStudents", "The file \"%1\" is not an Excel workbook (.xlsx) that can be read.")
            .arg(file);
    case ImportFileError::BrokenXml:
        return QCoreApplication::translate("frmImportStudents",
                                           "The workbook \"%1\" is damaged and cannot be read (%2).")
            .arg(file, e.detail());
    case ImportFileError::TooManyColumns:
        return QCoreApplication::translate(
                   "frmImportStudents",
                   "The file \"%1\" cannot be read: line %2 has more than %L3 columns, the most a "
                   "worksheet holds.")
            .arg(file, e.detail())
            .arg(kMaxImportColumns);
    case ImportFileError::UnclosedQuote:
        return QCoreApplication::translate(
                   "frmImportStudents",
                   "The file \"%1\" cannot be read: the quoted text that begins on line %2 is "
                   "never closed.")
            .arg(file, e.detail());
    }
    return {};
}

QString ColumnTitle(const ImportTable& table, int column)
{
    const QString header = table.headers.value(column);
    return header.isEmpty() ? QCoreApplication::translate("frmImportStudents", "Column %1").arg(column + 1)
                            : header;
}

// A file may have thousands of columns: the models below word a column or
// a cell only when a list or the preview shows it, and the views build
// nothing for the rest.

// The choices of a field: "(none)", then every column that holds text, with
// its column number as the item's data. One model serves all fields.
class ColumnChoices : public QAbstractListModel
{
public:
    ColumnChoices(const ImportTable& table, QObject* parent) : QAbstractListModel(parent), m_table(table) {}
    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : int(m_table.columns.size()) + 1;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const int column = index.row() == 0 ? -1 : m_table.columns.at(index.row() - 1);
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return column < 0 ? QCoreApplication::translate("frmImportStudents", "(none)")
                              : ColumnTitle(m_table, column);
        if (role == Qt::UserRole)
            return column;
        return {};
    }
    // The row that offers column, 0 ("(none)") when it is not offered.
    int rowOf(int column) const
    {
        const auto it = std::lower_bound(m_table.columns.cbegin(), m_table.columns.cend(), column);
        return it != m_table.columns.cend() && *it == column ? int(it - m_table.columns.cbegin()) + 1 : 0;
    }

private:
    const ImportTable m_table;
};

// The first rows of the file, in the columns the fields offer.
class PreviewModel : public QAbstractTableModel
{
public:
    PreviewModel(const ImportTable& table, QObject* parent) : QAbstractTableModel(parent), m_table(table) {}
    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : int(std::min<qsizetype>(kPreviewRows, m_table.rows.size()));
    }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : int(m_table.columns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const QString text = m_table.rows.at(index.row()).value(m_table.columns.at(index.column()));
        // One line a cell: an address's line breaks show as spaces here.
        if (role == Qt::DisplayRole)
            return text.simplified();
        if (role == Qt::ToolTipRole)
            return text;
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Horizontal)
            return ColumnTitle(m_table, m_table.columns.at(section));
        return QString::number(m_table.lines.value(section));
    }

private:
    const ImportTable m_table;
};
} // namespace

void ImportStudentsFromFile(QWidget* parent)
{
    RunGuarded(parent, [parent] {
        FileDialogSetup setup;
        setup.title = QCoreApplication::translate("frmImportStudents", "Import Students");
        setup.filter = QCoreApplication::translate(
            "frmImportStudents",
            "Student lists (*.csv, *.txt, *.xlsx)|*.csv;*.txt;*.xlsx|All Files (*.*)|*.*");
        setup.mustExist = true;
        setup.clearName = true;
        const QString path = ChooseOtherThanRecordStore(
            parent, SharedFileDialog(), setup,
            QCoreApplication::translate(
                "frmImportStudents",
                "The program's database cannot be imported, please choose another file"));
        if (path.isEmpty())
            return;
        ImportTable table;
        std::optional<ImportFileError> failure;
        const TaskOutcome outcome =
            RunWithProgress(parent, QCoreApplication::translate("frmImportStudents", "Reading the file..."),
                            [&](TaskProgress& progress) {
                                try {
                                    table = ReadImportFile(path, progress.keepGoing());
                                } catch (const ImportFileError& e) {
                                    failure = e;
                                }
                            });
        if (outcome != TaskOutcome::Finished)
            return;
        if (failure) {
            Msg::Warn(parent, ReadFailure(path, *failure));
            return;
        }
        Host* host = CurrentHost();
        // A window still open on an earlier file gives way to the new one.
        host->unloadWindow<frmImportStudents>();
        host->showWindow<frmImportStudents>(path, table);
    });
}

frmImportStudents::frmImportStudents(const QString& path, const ImportTable& table, QWidget* parent)
    : ChildWindow(parent), m_path(path), m_table(table)
{
    setObjectName(QStringLiteral("frmImportStudents"));
    setWindowTitle(QCoreApplication::translate("frmImportStudents", "Import Students"));

    lblFile = new QLabel(this);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    lblFile->setWordWrap(true);

    auto* fields = new QGridLayout;
    const ImportMapping guess = GuessImportMapping(m_table.headers);
    auto* choices = new ColumnChoices(m_table, this);
    for (int f = 0; f < kImportFieldCount; ++f) {
        auto* label = new QLabel(ImportFieldCaption(f) + QLatin1Char(':'), this);
        auto* combo = new QComboBox(this);
        combo->setObjectName(ImportFieldControl(f));
        combo->setModel(choices);
        if (auto* list = qobject_cast<QListView*>(combo->view()))
            list->setUniformItemSizes(true); // lays out only the rows it shows
        combo->setCurrentIndex(guess[f] < 0 ? 0 : choices->rowOf(guess[f]));
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(16);
        label->setBuddy(combo);
        // Two columns of fields: the five the card needs, then the rest.
        const int half = (kImportFieldCount + 1) / 2;
        fields->addWidget(label, f % half, (f / half) * 2);
        fields->addWidget(combo, f % half, (f / half) * 2 + 1);
        m_columns[f] = combo;
    }
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);

    grdPreview = new QTableView(this);
    grdPreview->setObjectName(QStringLiteral("grdPreview"));
    grdPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPreview->setModel(new PreviewModel(m_table, grdPreview));
    const int fitted = std::min(int(m_table.columns.size()), kFittedColumns);
    for (int c = 0; c < fitted; ++c) {
        grdPreview->resizeColumnToContents(c);
        grdPreview->setColumnWidth(c, std::min(grdPreview->columnWidth(c), 220));
    }

    chkSkipExisting =
        new QCheckBox(QCoreApplication::translate(
                          "frmImportStudents", "Skip rows that already exist (same names and date of birth)"),
                      this);
    chkSkipExisting->setObjectName(QStringLiteral("chkSkipExisting"));
    chkSkipExisting->setChecked(true);

    btnImport = new QPushButton(QCoreApplication::translate("frmImportStudents", "Import"), this);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    btnCancel = new QPushButton(QCoreApplication::translate("frmImportStudents", "Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    lblFile->setText(
        QCoreApplication::translate("frmImportStudents",
                                    "%1, rows to import: %L2. Choose the column for each field of the "
                                    "student's card; the fields on the left are needed.")
            .arg(Shown(QFileInfo(m_path).fileName()))
            .arg(m_table.rows.size()));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkSkipExisting);
    buttons->addStretch();
    buttons->addWidget(btnImport);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblFile);
    layout->addLayout(fields);
    layout->addWidget(
        new QLabel(QCoreApplication::translate("frmImportStudents", "First rows of the file:"), this));
    layout->addWidget(grdPreview, 1);
    layout->addLayout(buttons);

    setDesignSize(9600, 7200);
    setDialogButtons(btnImport, btnCancel);
    connect(btnImport, &QPushButton::clicked, this, &frmImportStudents::btnImport_Click);
    connect(btnCancel, &QPushButton::clicked, this, &frmImportStudents::btnCancel_Click);
}

void frmImportStudents::btnImport_Click()
{
    RunGuarded(this, [this] {
        ImportMapping mapping;
        QStringList missing;
        for (int f = 0; f < kImportFieldCount; ++f) {
            mapping[f] = m_columns[f]->currentData().toInt();
            if (ImportFieldRequired(f) && mapping[f] < 0)
                missing << ImportFieldCaption(f);
        }
        if (!missing.isEmpty()) {
            Msg::Refuse(this,
                        QCoreApplication::translate("frmImportStudents", "Please choose the column for: %1.")
                            .arg(missing.join(QStringLiteral(", "))));
            return;
        }
        const bool skipExisting = chkSkipExisting->isChecked();
        ImportOutcome result;
        const TaskOutcome outcome = RunWithProgress(
            this, QCoreApplication::translate("frmImportStudents", "Importing students..."),
            [&](TaskProgress& progress) {
                result = ImportStudents(m_table, mapping, skipExisting, progress.keepGoing());
            });
        // What the work did counts, not when the Cancel button was pressed:
        // a click that comes after the commit changes nothing.
        if (outcome == TaskOutcome::Refused || result.cancelled)
            return;
        for (qint32 id : std::as_const(result.addedIds))
            emit changeNotifier().studentChanged(id);
        Host* host = CurrentHost();
        if (host)
            host->showStudentCount();
        const QString counts =
            QCoreApplication::translate("frmImportStudents",
                                        "Students added: %L1\nSkipped because they already exist: %L2\n"
                                        "Rejected: %L3")
                .arg(result.addedIds.size())
                .arg(result.skipped)
                .arg(result.rejected.size());
        if (result.rejected.isEmpty()) {
            Msg::Inform(this, counts);
        } else if (Msg::Ask(this, counts + QCoreApplication::translate(
                                               "frmImportStudents",
                                               "\n\nSave a list of the rejected rows, with their line "
                                               "numbers and reasons?"))) {
            OutputChoice choice;
            choice.title = QCoreApplication::translate("frmImportStudents", "Save Rejected Rows");
            choice.filter = QCoreApplication::translate("frmImportStudents", "Text Files (*.txt)|*.txt");
            choice.extension = QStringLiteral("txt");
            choice.askBeforeReplace = true;
            const QString path = ChooseOutputFile(this, SharedFileDialog(), choice);
            QString error;
            if (!path.isEmpty() && !WriteRejectedRows(path, m_path, result.rejected, &error))
                Msg::Warn(this, QCoreApplication::translate("frmImportStudents",
                                                            "The list could not be written to \"%1\": %2")
                                    .arg(Shown(path), error));
        }
        closeWindow();
    });
}

void frmImportStudents::btnCancel_Click()
{
    closeWindow();
}

void frmImportStudents::closeWindow()
{
    if (Host* host = CurrentHost())
        host->unloadWindow<frmImportStudents>();
}
