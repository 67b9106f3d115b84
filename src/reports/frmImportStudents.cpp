/*
 * Lets the user pick a student list, reads it behind a progress dialog, then shows a window that
 * maps each field of the card to the file's columns and imports the rows. ImportStudentsFromFile
 * reads the table and opens frmImportStudents on it. The window keeps its own copy of the table,
 * which one ColumnChoices model serves to every field's combo and ImportPreviewModel shows the
 * first rows of. A change to a joining field's combo, or to any further column or joiner, calls
 * showJoined, which rebuilds the mapping from the combos and resets the preview. addPart and
 * removePart change m_parts, after which layoutFields must place every control again.
 */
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
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The preview shows at most this many rows from the top of the file, or fewer when the file holds
// fewer.
constexpr int kPreviewRows = 10;
// Preview columns fitted to their texts at the start: more than the window
// shows at once. The others keep the default width.
constexpr int kFittedColumns = 40;
// The characters of a column name that a field's further column shows at least.
constexpr int kPartNameLength = 12;
// Columns left out of the import that the closing message names.
constexpr int kNamedColumns = 10;

// Paths and file names appear with the platform's separators in every message of this window.
QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Words an ImportFileError for the user by its kind. detail() carries the system's reason, or the
// line number for the column and quote failures. A kind outside the cases gives an empty string.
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
    // The limit in the message comes from kMaxImportRows, so the text follows the limit. %L writes
    // it with the locale's group separators.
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
    // The first arg fills %1 and %2 with the file and the line from detail(), and the second fills
    // %L3 with kMaxImportColumns.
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

// A column with no heading, or one beyond the headings, is named by its one-based number, since
// QStringList::value gives an empty string out of range. For example, column 0 with no heading
// gives "Column 1".
QString ColumnTitle(const ImportTable& table, int column)
{
    const QString header = table.headers.value(column);
    return header.isEmpty() ? QCoreApplication::translate("frmImportStudents", "Column %1").arg(column + 1)
                            : header;
}

// A file may have thousands of columns: the models below word a column or
// a cell only when a list or the preview shows it, and the views build
// nothing for the rest.

// The row of a field's choices that offers column, 0 ("(none)") when it is
// not offered.
int ChoiceRow(const ImportTable& table, int column)
{
    // lower_bound needs table.columns sorted ascending. A match at index i is choice row i + 1,
    // because row 0 is "(none)". With columns {2, 5, 9}, column 5 gives row 2 and column 4 gives
    // 0.
    const auto it = std::lower_bound(table.columns.cbegin(), table.columns.cend(), column);
    return it != table.columns.cend() && *it == column ? int(it - table.columns.cbegin()) + 1 : 0;
}

// The choices of a field: "(none)", then every column that holds text, with
// its column number as the item's data. One model serves all fields.
class ColumnChoices : public QAbstractListModel
{
public:
    // The table is held by value, so the model does not depend on the window's member.
    ColumnChoices(const ImportTable& table, QObject* parent) : QAbstractListModel(parent), m_table(table) {}
    int rowCount(const QModelIndex& parent) const override
    {
        // There is one row for each offered column plus the leading "(none)". A list has no
        // children, so a valid parent gives 0.
        return parent.isValid() ? 0 : int(m_table.columns.size()) + 1;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        // Row 0 stands for -1, the value chosenMapping takes as no column. Row r stands for
        // table.columns[r - 1].
        const int column = index.row() == 0 ? -1 : m_table.columns.at(index.row() - 1);
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return column < 0 ? QCoreApplication::translate("frmImportStudents", "(none)")
                              : ColumnTitle(m_table, column);
        // UserRole gives the column number, which QComboBox::currentData reads back in
        // chosenMapping.
        if (role == Qt::UserRole)
            return column;
        return {};
    }

private:
    const ImportTable m_table;
};

// Any joiner other than LineBreak is named "space".
QString JoinerName(ImportJoiner joiner)
{
    return joiner == ImportJoiner::LineBreak ? QCoreApplication::translate("frmImportStudents", "line break")
                                             : QCoreApplication::translate("frmImportStudents", "space");
}

// The object name of a field's further controls: "cmbAddress" gives
// "cmbAddress2", "cmbAddressJoiner2", "btnRemoveAddress2" for its second
// column, and "btnAddAddress" for the button that adds one.
QString PartName(int field, const char* prefix, const char* suffix, int number)
{
    // mid(3) drops the first three characters of the field's control name, "cmb" in the example
    // above, so the parts keep the field's own name. A number of 0 adds no digit, as for the add
    // button.
    const QString base = ImportFieldControl(field).mid(3);
    return QLatin1String(prefix) + base + QLatin1String(suffix) +
           (number > 0 ? QString::number(number) : QString());
}
} // namespace

// The first rows of the file: in front, each field that joins columns as
// the card will get it, then the columns the fields offer.
class ImportPreviewModel : public QAbstractTableModel
{
public:
    // Like ColumnChoices, this model holds its own copy of the table. The joined fields stay empty
    // until setJoined is called.
    ImportPreviewModel(const ImportTable& table, QObject* parent)
        : QAbstractTableModel(parent), m_table(table)
    {
    }
    // Joined columns come and go in front of the file's columns, so the whole model is reset
    // rather than columns being inserted or removed.
    void setJoined(const QVector<std::pair<int, ImportSource>>& joined)
    {
        beginResetModel();
        m_joined = joined;
        endResetModel();
    }
    int joinedCount() const { return int(m_joined.size()); }
    int rowCount(const QModelIndex& parent) const override
    {
        // At most kPreviewRows rows are shown: a file of 3 rows shows 3, and one of 500 shows 10.
        return parent.isValid() ? 0 : int(std::min<qsizetype>(kPreviewRows, m_table.rows.size()));
    }
    int columnCount(const QModelIndex& parent) const override
    {
        // Joined fields come first, then every offered column. For example, 2 joined fields and 30
        // columns make 32 preview columns.
        return parent.isValid() ? 0 : int(m_joined.size() + m_table.columns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return {};
        const ImportRow& row = m_table.rows.at(index.row());
        const int joined = int(m_joined.size());
        // A column index below joined reads the field's joined value. From joined on,
        // index.column() - joined picks the offered column: with 2 joined, preview column 5 shows
        // table.columns[3].
        const QString text = index.column() < joined
                                 ? ImportFieldValue(m_table, row, m_joined.at(index.column()).second)
                                 : ImportCellText(m_table, row, m_table.columns.at(index.column() - joined));
        // The tip keeps the whole text, line breaks included, for cells the view cuts short.
        if (role == Qt::ToolTipRole)
            return text;
        // One line a cell. Where the card will get a line break from the
        // join, the preview says so; a file's own line breaks show as spaces.
        if (index.column() < joined) {
            QStringList lines = text.split(QLatin1Char('\n'));
            for (QString& line : lines)
                line = line.simplified();
            // Each line is simplified on its own. A joiner's line break then shows as the return
            // arrow, while runs of white space inside a part collapse to one space.
            return lines.join(QStringLiteral(" \u21B5 "));
        }
        return text.simplified();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        // Row headers show the number m_table.lines keeps for the row, not the row's position;
        // value gives 0 where there is none.
        if (orientation == Qt::Vertical)
            return QString::number(m_table.lines.value(section));
        const int joined = int(m_joined.size());
        // Joined columns are titled with the field's caption and "(joined)", the others with the
        // column's heading or number.
        if (section < joined)
            return QCoreApplication::translate("frmImportStudents", "%1 (joined)")
                .arg(ImportFieldCaption(m_joined.at(section).first));
        return ColumnTitle(m_table, m_table.columns.at(section - joined));
    }

private:
    const ImportTable m_table;
    QVector<std::pair<int, ImportSource>> m_joined;
};

// Can be called with any parent widget: it chooses a file, reads it on the task behind a progress
// dialog, reports a read failure, and otherwise opens the import window on the table.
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
        // The program's own record store is refused with the given message. An empty path means
        // that nothing was chosen.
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
                                // ImportFileError is caught on the task and carried out in
                                // failure, so its message is shown after RunWithProgress returns,
                                // not from inside the task.
                                try {
                                    table = ReadImportFile(path, progress.keepGoing());
                                } catch (const ImportFileError& e) {
                                    failure = e;
                                }
                            });
        // Any outcome but Finished returns with neither a message nor a window, even if the table
        // was partly read.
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

    m_fields = new QGridLayout;
    // The guess maps each field from the headings. Its first part sets the field's combo, and any
    // further parts become joined columns below it.
    const ImportMapping guess = GuessImportMapping(m_table.headers);
    // One model serves the field combos and every further column, so all of them list the same
    // choices.
    m_choices = new ColumnChoices(m_table, this);
    for (int f = 0; f < kImportFieldCount; ++f) {
        auto* label = new QLabel(ImportFieldCaption(f) + QLatin1Char(':'), this);
        auto* combo = new QComboBox(this);
        combo->setObjectName(ImportFieldControl(f));
        combo->setModel(m_choices);
        if (auto* list = qobject_cast<QListView*>(combo->view()))
            list->setUniformItemSizes(true); // lays out only the rows it shows
        // A guessed column that is not offered gives ChoiceRow 0, so the field shows "(none)".
        combo->setCurrentIndex(guess[f].isEmpty() ? 0 : ChoiceRow(m_table, guess[f].first().column));
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(16);
        label->setBuddy(combo);
        m_labels[f] = label;
        m_columns[f] = combo;
        // Only fields that join columns get an add button and further columns. For the others,
        // m_addPart stays without a button, which layoutFields tests before use.
        if (!ImportFieldJoins(f))
            continue;
        auto* add = new QToolButton(this);
        add->setObjectName(PartName(f, "btnAdd", "", 0));
        add->setText(QStringLiteral("+"));
        add->setToolTip(QCoreApplication::translate("frmImportStudents", "Add another column to %1")
                            .arg(ImportFieldCaption(f)));
        add->setAccessibleName(add->toolTip());
        m_addPart[f] = add;
        // The new part starts on "(none)" (column -1). The fields are laid out again, the frame is
        // refitted and the preview is rebuilt before the new column takes focus.
        connect(add, &QToolButton::clicked, this, [this, f] {
            // The second column of a field mostly goes on a line of its own
            // (the town under the street), further ones beside it.
            addPart(f, {-1, m_parts[f].isEmpty() ? ImportJoiner::LineBreak : ImportJoiner::Space});
            layoutFields();
            refit();
            showJoined();
            m_parts[f].constLast().column->setFocus();
        });
        // Only a joining field's combo refreshes the preview. A field that cannot join has at most
        // one part and so never appears among the joined ones.
        connect(combo, &QComboBox::currentIndexChanged, this, &frmImportStudents::showJoined);
        // Guessed parts from the second on become further columns. addPart connects each to
        // showJoined, and the layoutFields call below places them.
        for (qsizetype p = 1; p < guess[f].size(); ++p)
            addPart(f, guess[f].at(p));
    }
    layoutFields();
    // Room for a further column's joiner and a column name of some length
    // from the start, so that adding one does not squeeze the names.
    {
        // These scratch combos, built as a joiner and a further column are, only measure widths
        // and are destroyed at the end of the block.
        QComboBox joiner;
        for (ImportJoiner j : {ImportJoiner::LineBreak, ImportJoiner::Space})
            joiner.addItem(JoinerName(j));
        joiner.setSizeAdjustPolicy(QComboBox::AdjustToContents);
        QComboBox column;
        column.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        column.setMinimumContentsLength(kPartNameLength);
        const int width = joiner.sizeHint().width() +
                          style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, this) +
                          column.sizeHint().width();
        // Columns 1 and 5 hold the field combos of the left and right halves, since layoutFields
        // places them at side * 4 + 1.
        m_fields->setColumnMinimumWidth(1, width);
        m_fields->setColumnMinimumWidth(5, width);
    }
    m_fields->setColumnStretch(1, 1);
    m_fields->setColumnStretch(5, 1);
    m_fields->setColumnMinimumWidth(3, 12); // between the two halves

    grdPreview = new QTableView(this);
    grdPreview->setObjectName(QStringLiteral("grdPreview"));
    grdPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One line a row; what does not fit ends in "..." and shows whole as a tip.
    grdPreview->setWordWrap(false);
    // The view owns the model. The showJoined call that follows builds the joined columns and fits
    // the first widths.
    m_preview = new ImportPreviewModel(m_table, grdPreview);
    grdPreview->setModel(m_preview);
    showJoined();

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

    // Only the file's name is shown, not its folder. The count is of every row read, not only the
    // previewed ones.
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
    layout->addLayout(m_fields);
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
    // Checks that every required field has a column, imports on the task, and then reports the
    // counts and the columns left out. It offers to save the rejected rows before the window
    // closes.
    RunGuarded(this, [this] {
        const ImportMapping mapping = chosenMapping();
        QStringList missing;
        // A required field is missing only when neither its combo nor any of its further columns
        // names a column.
        for (int f = 0; f < kImportFieldCount; ++f)
            if (ImportFieldRequired(f) && mapping[f].isEmpty())
                missing << ImportFieldCaption(f);
        if (!missing.isEmpty()) {
            Msg::Refuse(this,
                        QCoreApplication::translate("frmImportStudents", "Please choose the column for: %1.")
                            .arg(missing.join(QStringLiteral(", "))));
            return;
        }
        const bool skipExisting = chkSkipExisting->isChecked();
        ImportOutcome result;
        const TaskOutcome outcome =
            RunWithProgress(this, QCoreApplication::translate("frmImportStudents", "Importing students..."),
                            [&](TaskProgress& progress) {
                                // mapping and skipExisting are taken from the widgets before the
                                // task starts, so the task reads locals and the table, not the
                                // controls.
                                result = ImportStudents(m_table, mapping, skipExisting, progress.keepGoing());
                            });
        // What the work did counts, not when the Cancel button was pressed:
        // a click that comes after the commit changes nothing.
        if (outcome == TaskOutcome::Refused || result.cancelled)
            return;
        QString counts =
            QCoreApplication::translate("frmImportStudents",
                                        "Students added: %L1\nSkipped because they already exist: %L2\n"
                                        "Rejected: %L3")
                .arg(result.addedIds.size())
                .arg(result.skipped)
                .arg(result.rejected.size());
        // What the file held beyond the card, so that nothing is lost unseen.
        const QVector<int> unmapped = UnmappedImportColumns(m_table, mapping);
        // At most kNamedColumns names are listed. With more, the count is given with the first
        // ten: for example, 14 unmapped columns give "14 columns ... the first of them:" followed
        // by ten names.
        if (!unmapped.isEmpty()) {
            QStringList names;
            for (qsizetype i = 0; i < unmapped.size() && i < kNamedColumns; ++i)
                names << QCoreApplication::translate("frmImportStudents", "\"%1\"")
                             .arg(ColumnTitle(m_table, unmapped.at(i)));
            counts += QStringLiteral("\n\n") +
                      (unmapped.size() <= kNamedColumns
                           ? QCoreApplication::translate("frmImportStudents",
                                                         "Columns of the file that were not imported: %1.")
                                 .arg(names.join(QStringLiteral(", ")))
                           : QCoreApplication::translate(
                                 "frmImportStudents",
                                 "%L1 columns of the file were not imported; the first of them: %2.")
                                 .arg(unmapped.size())
                                 .arg(names.join(QStringLiteral(", "))));
        }
        // Without rejected rows the counts are simply shown. With some, the same counts come with
        // a question about saving them.
        if (result.rejected.isEmpty()) {
            Msg::Inform(this, counts);
        } else if (Msg::Ask(this, QCoreApplication::translate("frmImportStudents",
                                                              "%1\n\nSave a list of the rejected rows, with "
                                                              "their line numbers and reasons?")
                                      .arg(counts))) {
            OutputChoice choice;
            choice.title = QCoreApplication::translate("frmImportStudents", "Save Rejected Rows");
            choice.filter = QCoreApplication::translate("frmImportStudents", "Text Files (*.txt)|*.txt");
            choice.extension = QStringLiteral("txt");
            choice.askBeforeReplace = true;
            // Beside the file it is about.
            choice.folderKey = LastFolder::Import;
            const QString path = ChooseOutputFile(this, SharedFileDialog(), choice);
            QString error;
            // An empty path means the save dialog was left, and the window still closes. On a
            // failed write, the error text that WriteRejectedRows fills in is reported.
            if (!path.isEmpty() && !WriteRejectedRows(path, m_path, result.rejected, &error))
                Msg::Warn(this, QCoreApplication::translate("frmImportStudents",
                                                            "The list could not be written to \"%1\": %2")
                                    .arg(Shown(path), error));
        }
        // Reached after every import that was neither refused nor cancelled, whether or not the
        // rejected rows were saved.
        closeWindow();
    });
}

// Builds the three controls of one further column and appends them to m_parts[field]. It does not
// place them, so callers run layoutFields afterwards.
void frmImportStudents::addPart(int field, const ImportPart& part)
{
    JoinedPart added;
    added.joiner = new QComboBox(this);
    // The item data is the joiner's enum value, which chosenMapping reads back. Index 0 is line
    // break and 1 is space, matching setCurrentIndex below.
    for (ImportJoiner joiner : {ImportJoiner::LineBreak, ImportJoiner::Space})
        added.joiner->addItem(JoinerName(joiner), int(joiner));
    // Any joiner other than LineBreak selects space.
    added.joiner->setCurrentIndex(part.before == ImportJoiner::LineBreak ? 0 : 1);
    added.joiner->setToolTip(QCoreApplication::translate(
        "frmImportStudents", "What comes between the text before and this column's text"));
    added.joiner->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    added.column = new QComboBox(this);
    added.column->setModel(m_choices);
    if (auto* list = qobject_cast<QListView*>(added.column->view()))
        list->setUniformItemSizes(true);
    // Column -1, as a new empty part has, selects "(none)".
    added.column->setCurrentIndex(part.column < 0 ? 0 : ChoiceRow(m_table, part.column));
    added.column->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    added.column->setMinimumContentsLength(kPartNameLength);
    added.remove = new QToolButton(this);
    added.remove->setText(QStringLiteral("\u2212"));
    added.remove->setToolTip(QCoreApplication::translate("frmImportStudents", "Remove this column from %1")
                                 .arg(ImportFieldCaption(field)));
    added.remove->setAccessibleName(added.remove->toolTip());
    connect(added.joiner, &QComboBox::currentIndexChanged, this, &frmImportStudents::showJoined);
    connect(added.column, &QComboBox::currentIndexChanged, this, &frmImportStudents::showJoined);
    QToolButton* remove = added.remove;
    // The lambda finds the part by its remove button, not by index, because indexes shift as other
    // parts are removed.
    connect(remove, &QToolButton::clicked, this, [this, field, remove] { removePart(field, remove); });
    m_parts[field].append(added);
}

void frmImportStudents::removePart(int field, QToolButton* remove)
{
    QVector<JoinedPart>& parts = m_parts[field];
    // The match is by button, so a click for a part that is already gone removes nothing, though
    // the fields are still laid out again.
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts.at(i).remove != remove)
            continue;
        // The button is still in its own click: everything goes once it returns.
        for (QWidget* w :
             {static_cast<QWidget*>(parts.at(i).joiner), static_cast<QWidget*>(parts.at(i).column),
              static_cast<QWidget*>(parts.at(i).remove)}) {
            w->hide();
            // Clearing the name at once leaves the renumbered names of the remaining parts to
            // those parts alone while these widgets wait for deletion.
            w->setObjectName(QString());
            w->deleteLater();
        }
        parts.removeAt(i);
        break;
    }
    layoutFields();
    refit();
    showJoined();
    // Focus goes back to the field's add button, because the removed button is going away.
    m_addPart[field]->setFocus();
}

// Empties the grid and places every field and further column again, renumbering the further
// controls' object names and rebuilding the tab order. It runs after each add or remove.
void frmImportStudents::layoutFields()
{
    while (QLayoutItem* item = m_fields->takeAt(0))
        delete item; // the widgets stay, to be placed again
    // Two halves: the five fields the card needs, then the rest; a field's
    // further columns on the rows below it.
    const int half = (kImportFieldCount + 1) / 2;
    int rows[2] = {0, 0};
    for (int f = 0; f < kImportFieldCount; ++f) {
        // Field f goes to side 0 or 1, and each side starts four grid columns after the other:
        // label, combo and button, with column 3 as the gap.
        const int side = f / half;
        const int col = side * 4;
        int& row = rows[side];
        m_fields->addWidget(m_labels[f], row, col);
        m_fields->addWidget(m_columns[f], row, col + 1);
        if (m_addPart[f]) {
            m_fields->addWidget(m_addPart[f], row, col + 2);
            // The add button is disabled once the field holds kMaxJoinedColumns columns, counting
            // its own combo. With a limit of 4, three further columns disable it.
            m_addPart[f]->setEnabled(m_parts[f].size() + 1 < kMaxJoinedColumns);
        }
        ++row;
        // Further columns are numbered from 2, the combo being the first, so the first further
        // column of Address gets "cmbAddress2".
        int number = 2;
        for (const JoinedPart& part : std::as_const(m_parts[f])) {
            part.joiner->setObjectName(PartName(f, "cmb", "Joiner", number));
            part.column->setObjectName(PartName(f, "cmb", "", number));
            part.remove->setObjectName(PartName(f, "btnRemove", "", number));
            ++number;
            // The joiner and its column share the combo's grid column through a nested layout, and
            // the column takes the spare width.
            auto* line = new QHBoxLayout;
            line->setContentsMargins(0, 0, 0, 0);
            line->addWidget(part.joiner);
            line->addWidget(part.column, 1);
            m_fields->addLayout(line, row, col + 1);
            m_fields->addWidget(part.remove, row, col + 2);
            // A child widget created after its window is shown stays hidden until show is called,
            // so new parts are shown here.
            part.joiner->show();
            part.column->show();
            part.remove->show();
            ++row;
        }
    }
    // Tab goes down a field's columns before the next field.
    QWidget* previous = nullptr;
    for (int f = 0; f < kImportFieldCount; ++f) {
        QList<QWidget*> order{m_columns[f]};
        if (m_addPart[f])
            order << m_addPart[f];
        for (const JoinedPart& part : std::as_const(m_parts[f]))
            order << part.joiner << part.column << part.remove;
        for (QWidget* w : order) {
            // The first widget has nothing before it. Each later one is chained after the previous
            // one, across fields and halves alike.
            if (previous)
                setTabOrder(previous, w);
            previous = w;
        }
    }
}

void frmImportStudents::refit()
{
    // Taller with each further column, back to its designed size as they go.
    if (auto* frame = qobject_cast<ChildFrame*>(parentWidget()))
        frame->fitToWindow();
}

// Reads the combos back into an ImportMapping: a field's own combo first, with no joiner, then
// each further column with its joiner. Any "(none)" (data -1) is left out, so a field can end up
// empty or start from a further column.
ImportMapping frmImportStudents::chosenMapping() const
{
    ImportMapping mapping;
    for (int f = 0; f < kImportFieldCount; ++f) {
        const int first = m_columns[f]->currentData().toInt();
        if (first >= 0)
            mapping[f].append(ImportPart{first});
        for (const JoinedPart& part : m_parts[f]) {
            const int column = part.column->currentData().toInt();
            if (column >= 0)
                mapping[f].append({column, ImportJoiner(part.joiner->currentData().toInt())});
        }
    }
    return mapping;
}

// Rebuilds the preview's joined columns from the current choices and fits the widths of the first
// columns.
void frmImportStudents::showJoined()
{
    if (!m_preview)
        return;
    const ImportMapping mapping = chosenMapping();
    QVector<std::pair<int, ImportSource>> joined;
    for (int f = 0; f < kImportFieldCount; ++f)
        if (mapping[f].size() > 1)
            joined.append({f, mapping[f]});
    m_preview->setJoined(joined);
    // Fits the joined columns and up to kFittedColumns file columns. With 2 joined and 100
    // columns, 42 are fitted and the rest keep the default width.
    const int fitted = std::min(m_preview->columnCount({}), kFittedColumns + m_preview->joinedCount());
    for (int c = 0; c < fitted; ++c) {
        grdPreview->resizeColumnToContents(c);
        // A fitted width is capped at 320 pixels for a joined column and 220 for a file column, so
        // long texts end in "..." instead of widening the column.
        grdPreview->setColumnWidth(c,
                                   std::min(grdPreview->columnWidth(c), c < int(joined.size()) ? 320 : 220));
    }
}

void frmImportStudents::btnCancel_Click()
{
    closeWindow();
}

// Unloads the window through the current host, if there is one; without a host nothing happens.
void frmImportStudents::closeWindow()
{
    if (Host* host = CurrentHost())
        host->unloadWindow<frmImportStudents>();
}
