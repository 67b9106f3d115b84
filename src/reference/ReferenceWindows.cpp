#include "reference/ReferenceWindows.h"
#include "shell/ChoiceList.h"
#include "shell/Guard.h"
#include "shell/Host.h"
#include "shell/ListView.h"
#include "shell/Messages.h"
#include "shell/Twips.h"
#include "shell/Workflow.h"
#include "store/AppState.h"
#include "store/ChangeNotifier.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The tables of kinds hold the English texts; they are translated where shown.
QString shown(const QString& source)
{
    return QCoreApplication::translate("Reference", source.toUtf8().constData());
}

QString noAgency()
{
    return QCoreApplication::translate("Reference", "Please add an agency first.");
}

QString chooseAgency()
{
    return QCoreApplication::translate("Reference", "Please choose an agency.");
}

QPushButton* addButton(QWidget* owner, QBoxLayout* row, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, owner);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}

// Unloads the editor (the caller itself: nothing of it may be touched after
// this) and shows the list window, which loads afresh.
void backToList(const ReferenceKind& kind)
{
    Host* host = CurrentHost();
    host->unloadChild(kind.editorWindow.meta);
    host->showChild(kind.listWindow.meta, kind.listWindow.create);
}

// Add and Edit expect a freshly loaded editor (designed caption, empty boxes),
// so an editor that is still open from before starts over.
ReferenceEditor* openFreshEditor(const ReferenceKind& kind)
{
    Host* host = CurrentHost();
    host->unloadChild(kind.editorWindow.meta);
    return static_cast<ReferenceEditor*>(host->showChild(kind.editorWindow.meta, kind.editorWindow.create));
}
} // namespace

bool ReferenceKind::hasAgency() const
{
    return std::any_of(fields.begin(), fields.end(), [](const ReferenceField& f) { return f.isAgency; });
}

// ---------------------------------------------------------------- list window

ReferenceList::ReferenceList(const ReferenceKind& kind, QWidget* parent) : ChildWindow(parent), m_kind(kind)
{
    setObjectName(QLatin1String(kind.listWindow.meta->className()));
    setWindowTitle(shown(kind.listCaption));

    m_list = new ListView(this);
    m_list->setObjectName(QLatin1String(kind.listControl));
    m_list->setMultiSelect(true);

    auto* buttons = new QHBoxLayout;
    m_cmdEdit = addButton(this, buttons, "cmdEdit", QCoreApplication::translate("Reference", "Edit"));
    m_cmdAdd = addButton(this, buttons, "cmdAdd", QCoreApplication::translate("Reference", "Add"));
    m_cmdDelete = addButton(this, buttons, "cmdDelete", QCoreApplication::translate("Reference", "Delete"));
    buttons->addStretch(1);
    m_cmdClose = addButton(this, buttons, "cmdClose", QCoreApplication::translate("Reference", "Close"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    setDesignSize(kind.listWidthTwips, kind.listHeightTwips);

    connect(m_cmdEdit, &QPushButton::clicked, this, &ReferenceList::cmdEditClicked);
    connect(m_cmdAdd, &QPushButton::clicked, this, &ReferenceList::cmdAddClicked);
    connect(m_cmdDelete, &QPushButton::clicked, this, &ReferenceList::cmdDeleteClicked);
    connect(m_cmdClose, &QPushButton::clicked, this, &ReferenceList::cmdCloseClicked);
    // A double-click or Return on a row edits it; Delete deletes the selected rows.
    connect(m_list, &ListView::rowActivated, this, [this](int row) {
        m_list->setSelected(row, true);
        m_cmdEdit->click();
    });
    connect(m_list, &ListView::deletePressed, m_cmdDelete, &QPushButton::click);
    setCloseButton(m_cmdClose);
}

void ReferenceList::load()
{
    DisableWorkflowMenus();
    for (const ReferenceColumn& c : m_kind.columns) {
        m_list->addColumn(shown(c.title), c.widthTwips);
        // A default-width column still shows its whole header.
        const int column = m_list->model()->columnCount() - 1;
        if (c.widthTwips < 0)
            m_list->setColumnWidth(
                column, std::max(m_list->columnWidth(column), m_list->header()->sectionSizeHint(column)));
    }
    RunGuarded(this, [this] { loadList(); });
    // Rows changed by other windows show at once; the course and instructor
    // lists show agencies' names, so any reference table counts.
    ChangeNotifier& changes = changeNotifier();
    auto reload = [this] { RunGuarded(this, [this] { loadList(); }); };
    connect(&changes, &ChangeNotifier::referenceChanged, this, reload);
    connect(&changes, &ChangeNotifier::referenceDeleted, this, reload);
    connect(&changes, &ChangeNotifier::recordsReplaced, this, reload);
}

void ReferenceList::unload()
{
    EnableWorkflowMenus();
}

void ReferenceList::loadList()
{
    QVector<ListRow> rows;
    for (ReferenceRow& r : ReadReferenceRows(m_kind.table))
        rows.append(RecordRow(r.id, "ID", std::move(r.cells)));
    m_list->clear();
    m_list->addRows(std::move(rows));
}

void ReferenceList::cmdEditClicked()
{
    RunGuarded(this, [this] {
        const int row = m_list->selectedRow();
        if (row < 0)
            return;
        const qint32 id = m_list->id(row);
        // The editor shows the row as stored now, and keeps its stamp.
        const std::optional<ReferenceRecord> record = LoadReference(m_kind.table, id);
        if (!record) {
            Msg::Refuse(this, shown(m_kind.goneFromListText));
            loadList();
            return;
        }
        const QVector<AgencyChoice> agencies =
            m_kind.hasAgency() ? ReadAgencyChoices() : QVector<AgencyChoice>();

        // The hand-over values, for whoever reads them after this; the editor
        // keeps the row it was given.
        appState().CurrentId = id;
        appState().EditingReference = true;
        openFreshEditor(m_kind)->beginEdit(id, *record, agencies);
        // Last: this destroys the list window.
        CurrentHost()->unloadChild(m_kind.listWindow.meta);
    });
}

void ReferenceList::cmdAddClicked()
{
    RunGuarded(this, [this] {
        QVector<AgencyChoice> agencies;
        if (m_kind.hasAgency()) {
            agencies = ReadAgencyChoices();
            if (agencies.isEmpty()) {
                Msg::Refuse(this, noAgency());
                return;
            }
        }
        appState().EditingReference = false;
        openFreshEditor(m_kind)->beginAdd(agencies);
        CurrentHost()->unloadChild(m_kind.listWindow.meta);
    });
}

void ReferenceList::cmdDeleteClicked()
{
    RunGuarded(this, [this] {
        if (m_list->count() == 0)
            return;
        // The IDs first: each delete reloads the list through the notifier.
        QVector<qint32> ids;
        for (int row = 0; row < m_list->count(); ++row)
            if (m_list->isSelected(row))
                ids.append(m_list->id(row));
        for (qint32 id : ids) {
            if (ReferenceInUse(m_kind.table, id)) {
                Msg::Refuse(this, shown(m_kind.inUseText));
                continue;
            }
            if (!Msg::AskDefaultNo(this, shown(m_kind.deleteQuestion), shown(m_kind.deleteTitle)))
                continue;
            // Checked again when deleting: it may have come into use, or
            // gone, while the question was showing.
            switch (DeleteUnusedReference(m_kind.table, id)) {
            case ReferenceDelete::Deleted:
                break;
            case ReferenceDelete::InUse:
                Msg::Refuse(this, shown(m_kind.inUseText));
                break;
            case ReferenceDelete::Gone:
                Msg::Refuse(this, shown(m_kind.goneFromListText));
                break;
            }
        }
        loadList();
    });
}

void ReferenceList::cmdCloseClicked()
{
    RunGuarded(this, [this] { CurrentHost()->unloadChild(m_kind.listWindow.meta); });
}

// ---------------------------------------------------------------- editor

ReferenceEditor::ReferenceEditor(const ReferenceKind& kind, QWidget* parent)
    : ChildWindow(parent), m_kind(kind)
{
    setObjectName(QLatin1String(kind.editorWindow.meta->className()));
    setWindowTitle(shown(kind.editCaption));

    auto* grid = new QGridLayout;
    for (int i = 0; i < kind.fields.size(); ++i) {
        const ReferenceField& f = kind.fields.at(i);
        auto* label = new QLabel(shown(f.label), this);
        label->setObjectName(QLatin1String(f.labelName));
        grid->addWidget(label, i, 0);
        QWidget* control;
        if (f.isAgency) {
            m_cmbAgency = new QComboBox(this);
            m_cmbAgency->setEditable(false);
            connect(m_cmbAgency, &QComboBox::activated, this, [this] { m_agencyChosen = true; });
            control = m_cmbAgency;
            m_boxes.append(nullptr);
        } else {
            auto* box = new QLineEdit(this);
            m_boxes.append(box);
            control = box;
        }
        control->setObjectName(QLatin1String(f.controlName));
        control->setFixedWidth(TwipsToPixels(f.widthTwips));
        grid->addWidget(control, i, 1, Qt::AlignLeft);
    }
    grid->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    m_cmdSave = addButton(this, buttons, "cmdSave", QCoreApplication::translate("Reference", "Save"));
    m_cmdCancel = addButton(this, buttons, "cmdCancel", QCoreApplication::translate("Reference", "Cancel"));
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);
    setDesignSize(kind.editorWidthTwips, kind.editorHeightTwips);

    setDialogButtons(m_cmdSave, m_cmdCancel);
    connect(m_cmdSave, &QPushButton::clicked, this, &ReferenceEditor::cmdSaveClicked);
    connect(m_cmdCancel, &QPushButton::clicked, this, &ReferenceEditor::cmdCancelClicked);
}

bool ReferenceEditor::hasUnsavedChanges() const
{
    // A box's modified flag is set by typing only; filling it clears it.
    return m_agencyChosen || std::any_of(m_boxes.begin(), m_boxes.end(),
                                         [](QLineEdit* box) { return box && box->isModified(); });
}

void ReferenceEditor::fillAgencies(const QVector<AgencyChoice>& agencies, qint32 chosen)
{
    if (!m_cmbAgency)
        return;
    m_cmbAgency->clear();
    for (const AgencyChoice& a : agencies)
        AddChoice(m_cmbAgency, a.name, a.id);
    m_cmbAgency->setCurrentIndex(m_cmbAgency->findData(QVariant::fromValue<qint32>(chosen)));
}

void ReferenceEditor::beginAdd(const QVector<AgencyChoice>& agencies)
{
    m_edited.reset();
    setWindowTitle(shown(m_kind.addCaption));
    fillAgencies(agencies, agencies.isEmpty() ? 0 : agencies.first().id);
}

void ReferenceEditor::beginEdit(qint32 id, const ReferenceRecord& row, const QVector<AgencyChoice>& agencies)
{
    m_edited = EditedRow{id, row.stamp};
    for (int i = 0; i < m_kind.fields.size(); ++i) {
        const ReferenceField& f = m_kind.fields.at(i);
        if (f.isAgency)
            // No agency, or one that is gone: nothing is chosen, and Save asks for one.
            fillAgencies(agencies, row.agency.value_or(0));
        else
            m_boxes.at(i)->setText(row.texts.value(f.storeField));
    }
}

void ReferenceEditor::reloadRow()
{
    const qint32 id = m_edited->id;
    const std::optional<ReferenceRecord> row = LoadReference(m_kind.table, id);
    if (!row) {
        Msg::Refuse(this, shown(m_kind.goneText));
        return;
    }
    beginEdit(id, *row, m_kind.hasAgency() ? ReadAgencyChoices() : QVector<AgencyChoice>());
}

void ReferenceEditor::cmdSaveClicked()
{
    RunGuarded(this, [this] {
        FieldValues values;
        for (int i = 0; i < m_kind.fields.size(); ++i) {
            const ReferenceField& f = m_kind.fields.at(i);
            if (!f.isAgency) {
                values.append({f.storeField, m_boxes.at(i)->text()});
            } else if (m_cmbAgency->currentIndex() < 0) {
                // Reached only when the agencies changed behind the windows'
                // back; a row without an agency would drop out of every list.
                Msg::Refuse(this, m_cmbAgency->count() == 0 ? noAgency() : chooseAgency());
                return;
            } else {
                values.append({f.storeField, ChoiceData(m_cmbAgency)});
            }
        }
        switch (SaveReference(m_kind.table, m_edited, values)) {
        case ReferenceSave::Saved:
            backToList(m_kind);
            return;
        case ReferenceSave::AgencyGone: {
            // Deleted meanwhile, by another window or another copy of the
            // program: nothing was written, and the choice shows what is left.
            const QString gone = m_cmbAgency->currentText();
            fillAgencies(ReadAgencyChoices(), 0);
            Msg::Refuse(this, QCoreApplication::translate("Reference",
                                                          "The agency %1 no longer exists. Choose another.")
                                  .arg(gone));
            return;
        }
        case ReferenceSave::ChangedMeanwhile:
            // No keeps the user's edits open: they may copy what they typed.
            if (Msg::Ask(this, shown(m_kind.changedQuestion)))
                reloadRow();
            return;
        case ReferenceSave::Gone:
            // The editor stays, so that what was typed is not lost at once.
            Msg::Refuse(this, shown(m_kind.goneText));
            return;
        }
    });
}

void ReferenceEditor::cmdCancelClicked()
{
    RunGuarded(this, [this] { backToList(m_kind); });
}
