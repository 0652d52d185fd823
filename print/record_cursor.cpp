#include "print/record_cursor.h"

#include "xbase/table.h"

namespace nq {

void TableCursor::goTop()
{
    table_.goTop();
}

void TableCursor::skip()
{
    table_.skip(1);
}

bool TableCursor::eof() const
{
    return table_.eof();
}

std::uint32_t TableCursor::recNo() const
{
    return table_.eof() ? 0 : table_.recNo();
}

void TableCursor::goTo(std::uint32_t recNo)
{
    if (recNo == 0 || !table_.go(recNo)) {
        table_.goBottom();
        table_.skip(1);
    }
}

} // namespace nq
