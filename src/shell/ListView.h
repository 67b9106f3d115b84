#pragma once
// The report-style list of the windows: rows with a text, a key and up to
// three sub-items; selection; sorting by a header click (the same column flips
// the order, another column sorts ascending). Model-based, so that it stays
// quick with a hundred thousand rows. Row positions count from 0.
//
// A list with an object name remembers its sort between runs (in the
// settings, under that name) and takes it up again as its columns are added.

#include <QAbstractTableModel>
#include <QStringList>
#include <QTreeView>
#include <QVector>

// The key of a row that stands for a record: the ID in decimal and a suffix.
QString RowKey(qint32 id, const char* suffix);

struct ListRow
{
    QString key;
    QStringList cells; // cells[0] is the row text, then the sub-items
    qint32 id = 0;     // the record the row stands for; 0 for none
    QString dateKey;   // the stored date (yyyymmdd) that a date column sorts on
};
// A row that stands for record id: its key is RowKey(id, suffix).
ListRow RecordRow(qint32 id, const char* suffix, QStringList cells, QString dateKey = QString());

class ListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void addColumn(const QString& title, bool isDate);
    bool isDateColumn(int column) const { return m_dateColumns.value(column); }
    void clearRows();
    void appendRows(QVector<ListRow>&& rows);
    const ListRow& row(int i) const { return m_rows.at(i); }
    // Stable sort of the rows by one column; dates by date, other text as a
    // person reads it (letter case ignored).
    void sortRows(int column, Qt::SortOrder order);

private:
    QStringList m_headers;
    QVector<bool> m_dateColumns;
    QVector<ListRow> m_rows;
};

class ListView : public QTreeView
{
    Q_OBJECT
public:
    explicit ListView(QWidget* parent = nullptr);

    // A column header; width in twips, -1 for the default width, 0 hides it.
    // A column is never narrower than its heading, nor a date column than a
    // date, in the view's font. Date columns sort by the rows' stored date
    // keys (by the shown day, month and year for a row without one).
    void addColumn(const QString& title, int widthTwips = -1, bool isDate = false);
    void setColumnWidthTwips(int column, int widthTwips);
    void setMultiSelect(bool multi);
    // Wide enough for the columns, so that a window sized to its contents
    // shows them all.
    QSize sizeHint() const override;

    void clear();
    void addRow(const QString& text, const QString& key, const QStringList& subItems = {});
    void addRows(QVector<ListRow>&& rows);

    int count() const;
    QString text(int row) const;
    QString key(int row) const;
    // The ID of the record the row stands for.
    qint32 id(int row) const;
    QString subItem(int row, int n) const; // n from 1
    bool isSelected(int row) const;
    void setSelected(int row, bool selected);
    // The selected row (the current one when several are), or -1.
    int selectedRow() const;
    QList<int> selectedRows() const;

    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    bool isSorted() const { return m_sorted; }
    // The header-click rule; column from 0.
    void columnHeaderClicked(int column);

    // The ID at the start of a row key ("17K", "17ID" give 17); 0 when none.
    static qint32 IdFromKey(const QString& key);

signals:
    void rowClicked(int row);
    // A double-click on a row, or Return (Enter) on the selected row.
    void rowActivated(int row);
    // The Delete key on the selected row.
    void deletePressed(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applySort();
    QString sortSettingKey() const;
    ListModel* m_model;
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_sorted = false;
};
