#include "reports/frmImportStudents.h"
#include "shell/FileChoice.h"
#include "shell/Guard.h"
#include "shell/Host.h"
#include "shell/Messages.h"
#include "shell/ProgressTask.h"
#include "store/ChangeNotifier.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
constexpr int kPreviewRows = 10;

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
        setup.folderKey = LastFolder::Import;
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
    int columns = int(m_table.headers.size());
    for (const QStringList& row :
         std::as_const(m_table.rows).first(std::min<qsizetype>(kPreviewRows, m_table.rows.size())))
        columns = std::max(columns, int(row.size()));
    for (int f = 0; f < kImportFieldCount; ++f) {
        auto* label = new QLabel(ImportFieldCaption(f) + QLatin1Char(':'), this);
        auto* combo = new QComboBox(this);
        combo->setObjectName(ImportFieldControl(f));
        combo->addItem(QCoreApplication::translate("frmImportStudents", "(none)"), -1);
        for (int c = 0; c < columns; ++c)
            combo->addItem(ColumnTitle(m_table, c), c);
        combo->setCurrentIndex(guess[f] + 1);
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

    grdPreview = new QTableWidget(this);
    grdPreview->setObjectName(QStringLiteral("grdPreview"));
    grdPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPreview->setColumnCount(columns);
    const int shown = int(std::min<qsizetype>(kPreviewRows, m_table.rows.size()));
    grdPreview->setRowCount(shown);
    QStringList titles;
    for (int c = 0; c < columns; ++c)
        titles << ColumnTitle(m_table, c);
    grdPreview->setHorizontalHeaderLabels(titles);
    QStringList lines;
    for (int r = 0; r < shown; ++r) {
        lines << QString::number(m_table.lines.value(r));
        const QStringList& row = m_table.rows.at(r);
        for (int c = 0; c < columns; ++c) {
            // One line a cell: an address's line breaks show as spaces here.
            auto* item = new QTableWidgetItem(row.value(c).simplified());
            item->setToolTip(row.value(c));
            grdPreview->setItem(r, c, item);
        }
    }
    grdPreview->setVerticalHeaderLabels(lines);
    grdPreview->resizeColumnsToContents();
    for (int c = 0; c < columns; ++c)
        grdPreview->setColumnWidth(c, std::min(grdPreview->columnWidth(c), 220));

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
            // Beside the file it is about.
            choice.folderKey = LastFolder::Import;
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
