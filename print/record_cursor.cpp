/*
 * Passes each cursor move on to the table work area. Record number 0 stands for the end of the
 * table, both when it is read and when it is sought.
 */
#include "print/record_cursor.h"

#include "xbase/table.h"

namespace nq {

xb::Status TableCursor::goTop()
{
    return table_.goTop();
}

xb::Status TableCursor::skip()
{
    return table_.skip(1);
}

bool TableCursor::eof() const
{
    return table_.eof();
}

std::uint32_t TableCursor::recNo() const
{
    return table_.eof() ? 0 : table_.recNo();
}

xb::Status TableCursor::goTo(std::uint32_t recNo)
{
    if (recNo != 0)
        return table_.go(recNo);
    xb::Status s = table_.goBottom();
    return s ? table_.skip(1) : s;
}

} // namespace nq
