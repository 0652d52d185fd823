/*
 * Caches each shown record's 1-based place by record number, so position() on every move is a hash
 * lookup; update() walks the view again only after the listener marked the cache stale.
 */
#include "books/shown_rows.h"

#include "common/data/qt_table.h"
#include "common/data/table_walk.h"

namespace nq {

ShownRows::ShownRows(QtTable& table) : table_(&table)
{
    listener_ = table.addListener([this](QtTable::Change change) {
        switch (change) {
        case QtTable::Change::Written:
        case QtTable::Change::Reshaped:
        case QtTable::Change::ControlsBack:
            // Our own walk ends with its controls coming back: that changes nothing.
            if (!counting_)
                stale_ = true;
            break;
        case QtTable::Change::Gone:
            // The table is going away: dropping the pointer skips listener removal in the
            // destructor and makes update() report an empty view.
            table_ = nullptr;
            break;
        default:
            break;
        }
    });
}

ShownRows::~ShownRows()
{
    if (table_)
        table_->removeListener(listener_);
}

xb::Status ShownRows::update()
{
    if (!table_ || !table_->isOpen()) {
        count_ = 0;
        positions_.clear();
        stale_ = true;
        return {};
    }
    if (!stale_)
        return {};
    // Keeps the ControlsBack from this walk from marking the new count stale.
    counting_ = true;
    QHash<std::uint32_t, int> positions;
    int count = 0;
    TableWalk walk(*table_);
    const xb::Status walked = walk.forEach([&](QtTable& t) {
        positions.insert(t.recNo(), ++count);
        return true;
    });
    const xb::Status ended = walk.end(walked);
    counting_ = false;
    // On failure the old positions stay and stale_ stays true, so the next update() walks again.
    if (!ended)
        return ended;
    positions_ = std::move(positions);
    count_ = count;
    stale_ = false;
    return {};
}

int ShownRows::position() const
{
    if (!table_ || !table_->isOpen() || table_->eof())
        return 0;
    // A record the walk never met has no entry, so it yields 0.
    return positions_.value(table_->recNo(), 0);
}

QString ShownRows::counterText() const
{
    return QStringLiteral("%1 / %2").arg(position()).arg(count_);
}

} // namespace nq
