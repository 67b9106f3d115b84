#include "reference/ReferenceWindows.h"
#include "app/MainWindow.h"
#include "shell/ChoiceList.h"
#include "shell/Guard.h"
#include "shell/ListView.h"
#include "shell/Messages.h"
#include "shell/Twips.h"
#include "shell/Workflow.h"
#include "store/AppState.h"
#include "store/RecordStore.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString kNoAgency = QStringLiteral("Please add an agency first.");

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
    MainWindow* main = MainWindow::instance();
    main->unloadChild(kind.editorWindow.meta);
    main->showChild(kind.listWindow.meta, kind.listWindow.create);
}

// Add and Edit expect a freshly loaded editor (designed caption, empty boxes),
// so an editor that is still open from before starts over.
ReferenceEditor* openFreshEditor(const ReferenceKind& kind)
{
    MainWindow* main = MainWindow::instance();
    main->unloadChild(kind.editorWindow.meta);
    return static_cast<ReferenceEditor*>(main->showChild(kind.editorWindow.meta, kind.editorWindow.create));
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
    setWindowTitle(kind.listCaption);

    m_list = new ListView(this);
    m_list->setObjectName(QLatin1String(kind.listControl));
    m_list->setMultiSelect(true);

    auto* buttons = new QHBoxLayout;
    m_cmdEdit = addButton(this, buttons, "cmdEdit", QStringLiteral("Edit"));
    m_cmdAdd = addButton(this, buttons, "cmdAdd", QStringLiteral("Add"));
    m_cmdDelete = addButton(this, buttons, "cmdDelete", QStringLiteral("Delete"));
    buttons->addStretch(1);
    m_cmdClose = addButton(this, buttons, "cmdClose", QStringLiteral("Close"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    setDesignSize(kind.listWidthTwips, kind.listHeightTwips);

    connect(m_cmdEdit, &QPushButton::clicked, this, &ReferenceList::cmdEditClicked);
    connect(m_cmdAdd, &QPushButton::clicked, this, &ReferenceList::cmdAddClicked);
    connect(m_cmdDelete, &QPushButton::clicked, this, &ReferenceList::cmdDeleteClicked);
    connect(m_cmdClose, &QPushButton::clicked, this, &ReferenceList::cmdCloseClicked);
}

void ReferenceList::load()
{
    DisableWorkflowMenus();
    for (const ReferenceColumn& c : m_kind.columns) {
        m_list->addColumn(c.title, c.widthTwips);
        // A default-width column still shows its whole header.
        const int column = m_list->model()->columnCount() - 1;
        if (c.widthTwips < 0)
            m_list->setColumnWidth(
                column, std::max(m_list->columnWidth(column), m_list->header()->sectionSizeHint(column)));
    }
    RunGuarded(this, [this] { loadList(); });
}

void ReferenceList::unload()
{
    EnableWorkflowMenus();
}

void ReferenceList::loadList()
{
    QVector<ListRow> rows;
    for (ReferenceRow& r : ReadReferenceRows(m_kind.table))
        rows.append(ListRow{QString::number(r.id) + QStringLiteral("ID"), std::move(r.cells)});
    m_list->clear();
    m_list->addRows(std::move(rows));
}

void ReferenceList::cmdEditClicked()
{
    RunGuarded(this, [this] {
        const int row = m_list->selectedRow();
        if (row < 0)
            return;
        const qint32 id = ListView::IdFromKey(m_list->key(row));
        QStringList cells{m_list->text(row)};
        for (int i = 1; i < m_kind.columns.size(); ++i)
            cells << m_list->subItem(row, i);
        const QVector<AgencyChoice> agencies =
            m_kind.hasAgency() ? ReadAgencyChoices() : QVector<AgencyChoice>();

        appState().CurrentId = id;
        appState().EditingReference = true;
        openFreshEditor(m_kind)->beginEdit(id, cells, agencies);
        // Last: this destroys the list window.
        MainWindow::instance()->unloadChild(m_kind.listWindow.meta);
    });
}

void ReferenceList::cmdAddClicked()
{
    RunGuarded(this, [this] {
        QVector<AgencyChoice> agencies;
        if (m_kind.hasAgency()) {
            agencies = ReadAgencyChoices();
            if (agencies.isEmpty()) {
                Msg::Refuse(this, kNoAgency);
                return;
            }
        }
        appState().EditingReference = false;
        openFreshEditor(m_kind)->beginAdd(agencies);
        MainWindow::instance()->unloadChild(m_kind.listWindow.meta);
    });
}

void ReferenceList::cmdDeleteClicked()
{
    RunGuarded(this, [this] {
        auto db = OpenRecordStore();
        if (m_list->count() == 0)
            return;
        // The list keeps its rows until the end, so the positions stay put.
        const int count = m_list->count();
        for (int row = 0; row < count; ++row) {
            if (!m_list->isSelected(row))
                continue;
            const qint32 id = ListView::IdFromKey(m_list->key(row));
            if (ReferenceInUse(*db, m_kind.table, id))
                Msg::Refuse(this, m_kind.inUseText);
            else if (Msg::Ask(this, m_kind.deleteQuestion, m_kind.deleteTitle))
                DeleteReference(*db, m_kind.table, id);
        }
        loadList();
    });
}

void ReferenceList::cmdCloseClicked()
{
    RunGuarded(this, [this] { MainWindow::instance()->unloadChild(m_kind.listWindow.meta); });
}

void LoadReferenceList(const ReferenceKind& kind)
{
    if (auto* w = qobject_cast<ReferenceList*>(MainWindow::instance()->findChildWindow(kind.listWindow.meta)))
        w->loadList();
}

// ---------------------------------------------------------------- editor

ReferenceEditor::ReferenceEditor(const ReferenceKind& kind, QWidget* parent)
    : ChildWindow(parent), m_kind(kind)
{
    setObjectName(QLatin1String(kind.editorWindow.meta->className()));
    setWindowTitle(kind.editCaption);

    auto* grid = new QGridLayout;
    for (int i = 0; i < kind.fields.size(); ++i) {
        const ReferenceField& f = kind.fields.at(i);
        auto* label = new QLabel(f.label, this);
        label->setObjectName(QLatin1String(f.labelName));
        grid->addWidget(label, i, 0);
        QWidget* control;
        if (f.isAgency) {
            m_cmbAgency = new QComboBox(this);
            m_cmbAgency->setEditable(false);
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
    m_cmdSave = addButton(this, buttons, "cmdSave", QStringLiteral("Save"));
    m_cmdCancel = addButton(this, buttons, "cmdCancel", QStringLiteral("Cancel"));
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);
    setDesignSize(kind.editorWidthTwips, kind.editorHeightTwips);

    connect(m_cmdSave, &QPushButton::clicked, this, &ReferenceEditor::cmdSaveClicked);
    connect(m_cmdCancel, &QPushButton::clicked, this, &ReferenceEditor::cmdCancelClicked);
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
    m_editedId.reset();
    setWindowTitle(m_kind.addCaption);
    fillAgencies(agencies, agencies.isEmpty() ? 0 : agencies.first().id);
}

void ReferenceEditor::beginEdit(qint32 id, const QStringList& cells, const QVector<AgencyChoice>& agencies)
{
    m_editedId = id;
    for (int i = 0; i < m_kind.fields.size(); ++i) {
        const ReferenceField& f = m_kind.fields.at(i);
        if (f.isAgency)
            fillAgencies(agencies, cells.value(f.listCell).toInt());
        else
            m_boxes.at(i)->setText(cells.value(f.listCell));
    }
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
                Msg::Refuse(this, kNoAgency);
                return;
            } else {
                values.append({f.storeField, ChoiceData(m_cmbAgency)});
            }
        }
        SaveReference(m_kind.table, m_editedId, values);
        backToList(m_kind);
    });
}

void ReferenceEditor::cmdCancelClicked()
{
    RunGuarded(this, [this] { backToList(m_kind); });
}
