#include "common/data/table_walk.h"

#include "common/data/qt_table.h"

namespace nq {

TableWalk::TableWalk(QtTable& table, AfterWalk after) : table_(table)
{
    if (after == AfterWalk::PutBack && table_.isOpen())
        place_ = Place{table_.filter(), table_.order(), table_.eof() ? 0 : table_.recNo()};
    table_.disableControls();
}

TableWalk::~TableWalk()
{
    // Left early: the failure or exception that left it is what its caller reports,
    // and a table that cannot go back stands where it is, which the views show once
    // the controls are back.
    std::ignore = end();
}

xb::Status TableWalk::forEach(const std::function<bool(QtTable& table)>& visit, WalkFrom from)
{
    xb::Status s = from == WalkFrom::First ? table_.goTop() : xb::Status();
    for (; s && !table_.eof(); s = table_.skip())
        if (!visit(table_))
            break;
    return s;
}

xb::Status TableWalk::end(xb::Status walked)
{
    if (ended_)
        return walked;
    ended_ = true;
    // The views hear of the table once, when the controls come back: after it is back.
    const xb::Status back = place_ && table_.isOpen() ? putBack() : xb::Status();
    table_.enableControls();
    return walked ? back : walked;
}

xb::Status TableWalk::putBack()
{
    xb::Status s;
    if (table_.filter() != place_->filter) {
        if (place_->filter.isEmpty())
            table_.clearFilter();
        else
            s = table_.setFilter(place_->filter);
    }
    if (s && table_.order() != place_->order)
        s = table_.setOrder(place_->order);
    // Record 0 stands on no record: past the last one, where the table stood.
    if (s)
        s = table_.go(place_->record);
    return s;
}

xb::Result<int> CountRecords(QtTable& table)
{
    TableWalk walk(table);
    int count = 0;
    const xb::Status walked = walk.forEach([&count](QtTable&) {
        ++count;
        return true;
    });
    if (xb::Status s = walk.end(walked); !s)
        return s;
    return count;
}

} // namespace nq
