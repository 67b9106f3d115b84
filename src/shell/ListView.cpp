/*
 * Keeps the list as a flat table model of ListRow values shown by a QTreeView set up for whole-row
 * selection without editing. Rows are only appended or cleared. Once a sort is set, each append
 * sorts all rows again. A view with an object name saves its sort column and order in QSettings
 * and reads them back as the column of that index is added. Selection, keys and IDs are read by
 * row position in the current sorted order, so positions taken before an append may point at other
 * rows after it.
 */
#include "shell/ListView.h"
#include "shell/ScreenDates.h"
#include "shell/Twips.h"
#include "store/Pattern.h"

#include <QCollator>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QSettings>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cstdio>

QString RowKey(qint32 id, const char* suffix)
{
    // One allocation: lists make a key for every row.
    char buffer[24];
    // For example, ID 17 with suffix "K" gives "17K"; n is the length that snprintf reports.
    const int n = std::snprintf(buffer, sizeof buffer, "%d%s", int(id), suffix);
    return QString::fromLatin1(buffer, n);
}

ListRow RecordRow(qint32 id, const char* suffix, QStringList cells, QString dateKey)
{
    return ListRow{RowKey(id, suffix), std::move(cells), id, std::move(dateKey)};
}

// ---------------------------------------------------------------- ListModel

int ListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table has no child rows, so only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    // Tooltips carry the cell text too, so a cut-off cell can be read whole by hovering.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const ListRow& r = m_rows.at(index.row());
    // A row with fewer cells than columns shows empty cells past its end.
    return index.column() < r.cells.size() ? r.cells.at(index.column()) : QString();
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only the column headings have text; rows get no number heading.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_headers.size())
        return m_headers.at(section);
    return {};
}

void ListModel::addColumn(const QString& title, bool isDate)
{
    const int n = int(m_headers.size());
    // The model must announce the new column so that the view adds a header section; m_dateColumns
    // stays parallel to m_headers.
    beginInsertColumns(QModelIndex(), n, n);
    m_headers << title;
    m_dateColumns << isDate;
    endInsertColumns();
}

void ListModel::clearRows()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void ListModel::appendRows(QVector<ListRow>&& rows)
{
    // An empty batch is skipped because beginInsertRows with last below first is not a valid
    // range.
    if (rows.isEmpty())
        return;
    const int first = int(m_rows.size());
    beginInsertRows(QModelIndex(), first, first + int(rows.size()) - 1);
    // The first batch is taken over whole; later batches are appended row by row.
    if (m_rows.isEmpty())
        m_rows = std::move(rows);
    else
        m_rows.append(rows);
    endInsertRows();
}

namespace {
// "dd/mm/yyyy" (or "dd.mm.yyyy") as yyyymmdd, so that text order is date order.
QString dateSortKey(const QString& shown)
{
    // For example, "5/3/2021" gives "20210305"; text that does not split into three parts sorts as
    // it is shown.
    const QStringList p = SplitScreenDate(shown);
    if (p.size() != 3)
        return shown;
    return p.at(2).rightJustified(4, QLatin1Char('0')) + p.at(1).rightJustified(2, QLatin1Char('0')) +
           p.at(0).rightJustified(2, QLatin1Char('0'));
}
} // namespace

void ListModel::sortRows(int column, Qt::SortOrder order)
{
    // An out-of-range column, or fewer than two rows, leaves the rows as they are.
    if (column < 0 || column >= m_headers.size() || m_rows.size() < 2)
        return;
    emit layoutAboutToBeChanged();
    // Persistent indexes (the selection and the current row) are captured at their old rows so
    // that they can move with the rows.
    const QModelIndexList before = persistentIndexList();
    QVector<const ListRow*> oldAddress;
    for (const auto& idx : before)
        oldAddress << &m_rows.at(idx.row());

    const bool isDate = m_dateColumns.at(column);
    const QCollator collator = PersonCollator();
    // Sort keys once per row instead of per comparison.
    std::vector<std::pair<QCollatorSortKey, int>> keys;
    keys.reserve(size_t(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        const ListRow& r = m_rows.at(i);
        const QString cell = column < r.cells.size() ? r.cells.at(column) : QString();
        // A date column prefers the row's stored yyyymmdd key and falls back to converting the
        // shown date, so rows of either kind compare alike.
        if (!isDate)
            keys.emplace_back(collator.sortKey(cell), i);
        else
            keys.emplace_back(collator.sortKey(r.dateKey.isEmpty() ? dateSortKey(cell) : r.dateKey), i);
    }
    // Stable sorting keeps tied rows in their previous order, so a sort by one column and then
    // another keeps the first as the tie-break. Descending flips the comparison instead of
    // reversing the result, so ties keep their order in both directions.
    std::stable_sort(keys.begin(), keys.end(), [order](const auto& a, const auto& b) {
        const int c = a.first.compare(b.first);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    QVector<ListRow> sorted;
    sorted.reserve(m_rows.size());
    // newPos maps an old row to its new row: keys ending as rows 2, 0, 1 give newPos[2]=0,
    // newPos[0]=1, newPos[1]=2.
    QVector<int> newPos(m_rows.size());
    for (int i = 0; i < int(keys.size()); ++i) {
        newPos[keys[size_t(i)].second] = i;
        // Moving leaves the old rows empty until m_rows is replaced below.
        sorted.append(std::move(m_rows[keys[size_t(i)].second]));
    }
    m_rows = std::move(sorted);

    QModelIndexList after;
    for (const auto& idx : before)
        after << index(newPos.at(idx.row()), idx.column());
    // The captured indexes are moved to their rows' new places, so the selection and the current
    // row follow their rows.
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

// ---------------------------------------------------------------- ListView

ListView::ListView(QWidget* parent) : QTreeView(parent), m_model(new ListModel(this))
{
    setModel(m_model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setSectionsClickable(true);
    // The arrow stays hidden until applySort first sets a sort.
    header()->setSortIndicatorShown(false);
    header()->setStretchLastSection(false);
    // At 1440 twips to the inch, the default column is one inch wide.
    header()->setDefaultSectionSize(TwipsToPixels(1440));
    connect(header(), &QHeaderView::sectionClicked, this, &ListView::columnHeaderClicked);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& idx) {
        // A click below the last row gives an invalid index and no signal.
        if (idx.isValid())
            emit rowClicked(idx.row());
    });
    // Return is handled in keyPressEvent: "activated" would also come for a
    // current row that is not selected, and with a single click on some styles.
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& idx) {
        if (idx.isValid())
            emit rowActivated(idx.row());
    });
}

void ListView::keyPressEvent(QKeyEvent* event)
{
    // The keypad modifier is ignored, so Enter on the keypad counts as a plain key.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const bool open = plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter);
    const bool remove = event->matches(QKeySequence::Delete);
    // A list that nobody opens or deletes from leaves the key to its window
    // (Return may mean OK there).
    if ((open && isSignalConnected(QMetaMethod::fromSignal(&ListView::rowActivated))) ||
        (remove && isSignalConnected(QMetaMethod::fromSignal(&ListView::deletePressed)))) {
        // With no selected row the key goes on to the base class, as it does when no one listens
        // for the signal.
        if (const int row = selectedRow(); row >= 0) {
            event->accept();
            if (open)
                emit rowActivated(row);
            else
                emit deletePressed(row);
            return;
        }
    }
    QTreeView::keyPressEvent(event);
}

QString ListView::sortSettingKey() const
{
    // For example, a list named "results" keeps its sort under "list sort/results".
    return QStringLiteral("list sort/") + objectName();
}

void ListView::addColumn(const QString& title, int widthTwips, bool isDate)
{
    m_model->addColumn(title, isDate);
    const int column = m_model->columnCount() - 1;
    setColumnWidthTwips(column, widthTwips);
    // Only the saved column's own addColumn call restores the sort; m_sorted stops later columns
    // from reading the setting again. A missing setting fails toInt, so nothing is restored.
    if (!m_sorted && !objectName().isEmpty()) {
        QSettings settings;
        settings.beginGroup(sortSettingKey());
        bool ok = false;
        if (settings.value(QStringLiteral("column")).toInt(&ok) == column && ok) {
            m_sortColumn = column;
            m_sortOrder = settings.value(QStringLiteral("order")).toString() == QLatin1String("descending")
                              ? Qt::DescendingOrder
                              : Qt::AscendingOrder;
            m_sorted = true;
            // This sorts the rows already present; rows added later are sorted in addRows.
            applySort();
        }
    }
}

namespace {
// The width a column needs in the fonts the view has now: its heading with
// room for the sort arrow (shown or not yet, so that a click does not cut the
// heading), and for a date column a whole date.
int fittingWidth(QTreeView* view, int column, bool isDate)
{
    QHeaderView* header = view->header();
    // The header measures the arrow only while it shows one.
    const bool arrow = header->isSortIndicatorShown();
    // The arrow is shown only while the header is measured, then restored to how it was.
    header->setSortIndicatorShown(true);
    int width = header->sectionSizeHint(column);
    header->setSortIndicatorShown(arrow);
    if (isDate) {
        // The cell's text margins as the item views draw them.
        const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        width = std::max(width,
                         view->fontMetrics().horizontalAdvance(DateKeyToScreen(QStringLiteral("00000000"))) +
                             2 * margin + 2);
    }
    return width;
}
} // namespace

void ListView::setColumnWidthTwips(int column, int widthTwips)
{
    if (widthTwips == 0) {
        // A zero width hides the column but keeps it in the model; any other width shows it again.
        setColumnHidden(column, true);
    } else {
        setColumnHidden(column, false);
        // The designed width is the least: it was chosen for a smaller font.
        const int designed = widthTwips < 0 ? header()->defaultSectionSize() : TwipsToPixels(widthTwips);
        setColumnWidth(column, std::max(designed, fittingWidth(this, column, m_model->isDateColumn(column))));
    }
    updateGeometry(); // the size hint follows the columns
}

QSize ListView::sizeHint() const
{
    // The width counts the frame on both sides, the vertical scroll bar and every visible column.
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (!isColumnHidden(c))
            width += columnWidth(c);
    // Only the width grows; the base class's height is kept.
    return QTreeView::sizeHint().expandedTo(QSize(width, 0));
}

void ListView::setMultiSelect(bool multi)
{
    setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void ListView::clear()
{
    m_model->clearRows();
}

void ListView::addRow(const QString& text, const QString& key, const QStringList& subItems)
{
    QVector<ListRow> rows;
    // The ID is read from the key's leading digits, and the empty date key makes date columns sort
    // this row by its shown text.
    rows.append(ListRow{key, QStringList{text} + subItems, IdFromKey(key), QString()});
    addRows(std::move(rows));
}

void ListView::addRows(QVector<ListRow>&& rows)
{
    m_model->appendRows(std::move(rows));
    // Each call sorts all rows again, so one batch through addRows sorts once where single addRow
    // calls sort once each.
    if (m_sorted)
        applySort();
}

int ListView::count() const
{
    return m_model->rowCount();
}

QString ListView::text(int row) const
{
    // The row must be in range; a row without cells gives an empty text.
    return m_model->row(row).cells.value(0);
}

QString ListView::key(int row) const
{
    return m_model->row(row).key;
}

qint32 ListView::id(int row) const
{
    return m_model->row(row).id;
}

QString ListView::subItem(int row, int n) const
{
    // A sub-item past the row's cells gives an empty string.
    return m_model->row(row).cells.value(n);
}

bool ListView::isSelected(int row) const
{
    return selectionModel()->isRowSelected(row, QModelIndex());
}

void ListView::setSelected(int row, bool selected)
{
    const QModelIndex idx = m_model->index(row, 0);
    auto flags =
        (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows;
    // In single-selection mode Clear drops the previously selected row.
    if (selected && selectionMode() == QAbstractItemView::SingleSelection)
        flags |= QItemSelectionModel::Clear;
    selectionModel()->select(idx, flags);
    if (selected)
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
}

int ListView::selectedRow() const
{
    const QModelIndex current = selectionModel()->currentIndex();
    // The current row wins only while it is selected; otherwise the topmost selected row is
    // returned.
    if (current.isValid() && isSelected(current.row()))
        return current.row();
    const QList<int> rows = selectedRows();
    return rows.isEmpty() ? -1 : rows.first();
}

QList<int> ListView::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& idx : selectionModel()->selectedRows())
        rows << idx.row();
    // Sorted so that callers get the selected rows from top to bottom.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ListView::columnHeaderClicked(int column)
{
    // For example, two clicks on column 2 sort it ascending and then descending; a click on column
    // 0 then sorts ascending.
    if (column == m_sortColumn)
        m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    else {
        m_sortColumn = column;
        m_sortOrder = Qt::AscendingOrder;
    }
    m_sorted = true;
    applySort();
    // A list without an object name keeps its sort only for as long as it lives.
    if (!objectName().isEmpty()) {
        QSettings settings;
        settings.beginGroup(sortSettingKey());
        settings.setValue(QStringLiteral("column"), m_sortColumn);
        settings.setValue(QStringLiteral("order"), m_sortOrder == Qt::DescendingOrder
                                                       ? QStringLiteral("descending")
                                                       : QStringLiteral("ascending"));
    }
}

void ListView::applySort()
{
    m_model->sortRows(m_sortColumn, m_sortOrder);
    // This shows the arrow on the first sort and then points it at the sort column and order.
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(m_sortColumn, m_sortOrder);
}

qint32 ListView::IdFromKey(const QString& key)
{
    // A 64-bit total catches a value past the qint32 range: "17K" gives 17, "K17" and "" give 0,
    // and "3000000000" gives 0.
    qint64 n = 0;
    for (QChar c : key) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        n = n * 10 + (c.unicode() - '0');
        if (n > std::numeric_limits<qint32>::max())
            return 0;
    }
    return qint32(n);
}
