#include "common/widgets/table_grid_model.h"

#include "common/data/qt_table.h"

#include <QColor>

#include <algorithm>

namespace nq {
namespace {

// Trailing blanks are padding of the field, not part of what a cell shows.
QString withoutPadding(const QString& stored)
{
    qsizetype end = stored.size();
    while (end > 0 && stored.at(end - 1) == QLatin1Char(' '))
        --end;
    return stored.left(end);
}

Qt::Alignment alignmentOf(ColumnAlign align)
{
    switch (align) {
    case ColumnAlign::Left: return Qt::AlignLeft | Qt::AlignVCenter;
    case ColumnAlign::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case ColumnAlign::Center: break;
    }
    return Qt::AlignCenter;
}

} // namespace

TableGridModel::TableGridModel(QtTable& table, QVector<GridColumnDef> columns, QObject* parent)
    : QAbstractTableModel(parent), table_(&table), designed_(columns), columns_(std::move(columns))
{
    listen();
    refresh();
}

TableGridModel::~TableGridModel()
{
    if (table_ && listenerId_)
        table_->removeListener(listenerId_);
}

void TableGridModel::listen()
{
    listenerId_ = table_->addListener([this](QtTable::Change change) { onTableChange(int(change)); });
}

void TableGridModel::setColumns(QVector<GridColumnDef> columns)
{
    columns_ = std::move(columns);
    refresh();
}

// ---- what the view asks --------------------------------------------------------

int TableGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int TableGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant TableGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const GridColumnDef& column = columns_.at(index.column());
    switch (role) {
    case Qt::DisplayRole: {
        const QString text = cellText(index.row(), index.column());
        return column.format ? column.format(text) : text;
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignmentOf(column.align));
    case Qt::BackgroundRole:
        if (const QColor background = cellBackground(index.row(), index.column(), false); background.isValid())
            return background;
        return QColor(!orderTag_.isEmpty() && column.field.compare(orderTag_, Qt::CaseInsensitive) == 0 ? Qt::yellow
                                                                                                      : Qt::white);
    case Qt::ForegroundRole: {
        const QColor color = cellColor(index.row(), index.column(), false);
        return color.isValid() ? QVariant(color) : QVariant();
    }
    default: break;
    }
    return {};
}

QVariant TableGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return columns_.at(section).caption;
    return {};
}

QString TableGridModel::cellText(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return rows_[std::size_t(row)].values.value(column);
}

std::uint32_t TableGridModel::recNoAt(int row) const
{
    return row >= 0 && row < rowCount() ? rows_[std::size_t(row)].recNo : 0;
}

QColor TableGridModel::cellColor(int row, int column, bool selected) const
{
    if (column < 0 || column >= columnCount())
        return {};
    QColor color;
    if (cellColor_)
        color = cellColor_(columns_.at(column).field, cellText(row, column), selected);
    if (!color.isValid() && rowColor_)
        color = rowColor_(*this, row, selected);
    return color;
}

int TableGridModel::columnOf(const QString& field) const
{
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QColor TableGridModel::cellBackground(int row, int column, bool selected) const
{
    if (!cellBackground_ || column < 0 || column >= columnCount())
        return {};
    return cellBackground_(columns_.at(column).field, cellText(row, column), selected);
}

int TableGridModel::rowOf(std::uint32_t recNo) const
{
    if (recNo == 0)
        return -1;
    const auto it = std::find_if(rows_.begin(), rows_.end(), [recNo](const Row& r) { return r.recNo == recNo; });
    return it == rows_.end() ? -1 : int(it - rows_.begin());
}

int TableGridModel::currentRow() const
{
    return table_ && table_->isOpen() ? rowOf(table_->recNo()) : -1;
}

// ---- reading the table ---------------------------------------------------------

bool TableGridModel::canMoveTable() const
{
    // A locked record holds a change in progress: moving away would write it now.
    return table_ && table_->isOpen() && !table_->controlsDisabled() && !table_->engine().recordLocked();
}

TableGridModel::Row TableGridModel::readCurrent() const
{
    Row row;
    row.recNo = table_->recNo();
    row.values.reserve(columns_.size());
    for (const GridColumnDef& column : columns_)
        row.values.append(column.compute ? column.compute(*table_) : withoutPadding(table_->text(column.field)));
    return row;
}

std::vector<TableGridModel::Row> TableGridModel::readOnward(int dir, int count, bool& reached)
{
    std::vector<Row> rows;
    reached = false;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t before = table_->recNo();
        const xb::Status moved = table_->skip(dir);
        ++recordsRead_;
        failed(moved);
        // Past the first record the table stands on it again with bof set.
        if (!moved || table_->eof() || (dir < 0 && (table_->bof() || table_->recNo() == before))) {
            reached = true;
            break;
        }
        rows.push_back(readCurrent());
    }
    return rows;
}

TableGridModel::Place TableGridModel::place() const
{
    return {table_->recNo(), table_->eof()};
}

void TableGridModel::restore(const Place& place)
{
    // go(0) stands on no record, as the table stood at its end.
    if (table_->recNo() != place.recNo || table_->eof() != place.eof) {
        failed(table_->go(place.eof ? 0 : place.recNo));
        ++recordsRead_;
    }
}

void TableGridModel::failed(const xb::Status& status)
{
    if (failure_ && !status)
        failure_ = status;
}

void TableGridModel::tellFailure()
{
    if (failure_)
        return;
    const QString message = messageOf(failure_);
    failure_ = {};
    emit readFailed(message);
}

void TableGridModel::updateOrderTag()
{
    orderTag_.clear();
    if (!table_ || !table_->isOpen())
        return;
    const int order = table_->order();
    const xb::TagList tags = table_->engine().tags();
    if (order > 0 && order <= int(tags.size()))
        orderTag_ = QString::fromStdString(tags[std::size_t(order - 1)].name);
}

void TableGridModel::refresh()
{
    if (table_ && table_->isOpen() && !canMoveTable()) {
        pending_ |= Reload;   // done when the controls come back or the lock goes
        return;
    }
    beginResetModel();
    rows_.clear();
    atTop_ = atBottom_ = true;
    updateOrderTag();
    if (table_ && table_->isOpen()) {
        const Place was = place();
        reading_ = true;
        if (!was.eof && was.recNo != 0) {
            // A record just deleted (and not yet left), or one the filter or scope
            // leaves out (the window went to it by number), is no row of the list.
            const bool hidden = !table_->inView();
            const Row current = readCurrent();
            const std::vector<Row> before = readOnward(-1, kRowsBefore, atTop_);
            const xb::Status back = table_->go(was.recNo);
            ++recordsRead_;
            failed(back);
            const std::vector<Row> after = back ? readOnward(+1, kRowsAfter, atBottom_) : std::vector<Row>();
            rows_.assign(before.rbegin(), before.rend());
            if (!hidden)
                rows_.push_back(current);
            rows_.insert(rows_.end(), after.begin(), after.end());
        } else {
            // No current record (an empty table, or one walked past its end): show
            // the top of the table.
            const xb::Status top = table_->goTop();
            ++recordsRead_;
            failed(top);
            if (top && !table_->eof()) {
                rows_.push_back(readCurrent());
                const std::vector<Row> after = readOnward(+1, kRowsBefore + kRowsAfter, atBottom_);
                rows_.insert(rows_.end(), after.begin(), after.end());
            }
        }
        restore(was);
        reading_ = false;
    }
    endResetModel();
    emit currentRowChanged(currentRow());
    tellFailure();
}

bool TableGridModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !atBottom_ && !rows_.empty() && canMoveTable();
}

void TableGridModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    const Place was = place();
    reading_ = true;
    const xb::Status there = table_->go(rows_.back().recNo);
    ++recordsRead_;
    failed(there);
    atBottom_ = !there;   // no endless asking for rows that cannot be read
    const std::vector<Row> more = there ? readOnward(+1, kGrowBy, atBottom_) : std::vector<Row>();
    restore(was);
    reading_ = false;
    tellFailure();
    if (more.empty())
        return;
    beginInsertRows({}, rowCount(), rowCount() + int(more.size()) - 1);
    rows_.insert(rows_.end(), more.begin(), more.end());
    endInsertRows();
}

bool TableGridModel::canFetchBefore() const
{
    return !atTop_ && !rows_.empty() && canMoveTable();
}

int TableGridModel::fetchBefore()
{
    if (!canFetchBefore())
        return 0;
    const Place was = place();
    reading_ = true;
    const xb::Status there = table_->go(rows_.front().recNo);
    ++recordsRead_;
    failed(there);
    atTop_ = !there;
    const std::vector<Row> more = there ? readOnward(-1, kGrowBy, atTop_) : std::vector<Row>();
    restore(was);
    reading_ = false;
    tellFailure();
    if (more.empty())
        return 0;
    beginInsertRows({}, 0, int(more.size()) - 1);
    rows_.insert(rows_.begin(), more.rbegin(), more.rend());
    endInsertRows();
    return int(more.size());
}

bool TableGridModel::moveTableTo(int row)
{
    const std::uint32_t recNo = recNoAt(row);
    if (recNo == 0 || !canMoveTable() || table_->held())
        return false;
    if (table_->recNo() != recNo || table_->eof()) {
        reading_ = true;
        const xb::Status moved = table_->go(recNo);
        ++recordsRead_;
        reading_ = false;
        if (!moved) {
            failed(moved);
            tellFailure();
            return false;
        }
    }
    emit recordChanged();
    return true;
}

// ---- following the table -------------------------------------------------------

void TableGridModel::onTableChange(int change)
{
    switch (QtTable::Change(change)) {
    case QtTable::Change::Using:
        // The window is about to act on the table: settle what is owed first, so the
        // grid never catches up later on a record the window has moved on from.
        if (!reading_ && pending_ != None)
            syncNow();
        break;
    case QtTable::Change::Moved:
        if (!reading_)
            schedule(Follow);
        break;
    case QtTable::Change::Written:
    case QtTable::Change::Reshaped:
    case QtTable::Change::ControlsBack:
        if (!reading_)
            schedule(Reload);
        break;
    case QtTable::Change::Held:
        emit heldChanged(table_->held());
        break;
    case QtTable::Change::Gone:
        table_ = nullptr;
        listenerId_ = 0;
        schedule(Reload);
        break;
    }
}

void TableGridModel::schedule(Pending pending)
{
    pending_ |= pending;
    if (scheduled_)
        return;
    scheduled_ = true;
    QMetaObject::invokeMethod(this, &TableGridModel::settle, Qt::QueuedConnection);
}

void TableGridModel::readAgain()
{
    if (!table_ || !table_->isOpen() || !canMoveTable() || table_->held() || table_->changePending())
        return;
    // Told as a write: the rows, the counts and the range follow from the event loop.
    failed(table_->refresh());
    tellFailure();
}

void TableGridModel::settle()
{
    syncNow();
    leaveHidden();
}

void TableGridModel::leaveHidden()
{
    // Once the window's code is done (a save that changed the record out of the range,
    // a record added outside it, a delete, a change another window made that a reread
    // brought in, a jump by number), the table stands on the nearest record the view
    // holds, or on none: what the window shows, counts and acts on is its range. Never
    // while a record is entered, changed or locked: that record is the window's.
    if (!table_ || !table_->isOpen() || !canMoveTable() || table_->held() || table_->eof() || table_->inView())
        return;
    reading_ = true;
    const xb::Status moved = table_->goNearest();
    reading_ = false;
    failed(moved);
    follow();
    emit recordChanged();
    tellFailure();
}

void TableGridModel::syncNow()
{
    scheduled_ = false;
    if (pending_ == None)
        return;
    if (table_ && table_->isOpen() && !canMoveTable())
        return;   // the controls coming back, or the unlock, brings it here again
    const int pending = pending_;
    pending_ = None;
    if (pending & Reload)
        refresh();
    else
        follow();
}

void TableGridModel::follow()
{
    const int row = currentRow();
    if (row >= 0 || !table_ || table_->eof())
        emit currentRowChanged(row);
    else
        refresh();   // a record outside the window: read the window around it
}

} // namespace nq
