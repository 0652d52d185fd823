// The records a report walks: a table work area, or any other ordered set of
// records that can go to its top, skip, and come back to a record by number.
// Every move says whether it worked: a report stops at the first that did not.
//
//     for (xb::Status s = cursor.goTop(); s && !cursor.eof(); s = cursor.skip())
//         printOne();
#pragma once

#include "xbase/result.h"

#include <cstdint>

namespace xb {
class Table;
}

namespace nq {

class RecordCursor {
public:
    virtual ~RecordCursor() = default;
    virtual xb::Status goTop() = 0;
    virtual xb::Status skip() = 0;
    virtual bool eof() const = 0;
    // The current record's number; 0 when on no record.
    virtual std::uint32_t recNo() const = 0;
    // Back to a record by number; 0 stands at the end.
    virtual xb::Status goTo(std::uint32_t recNo) = 0;
};

// A table work area in its current order, filter and scope.
class TableCursor : public RecordCursor {
public:
    explicit TableCursor(xb::Table& table) : table_(table) {}
    xb::Status goTop() override;
    xb::Status skip() override;
    bool eof() const override;
    std::uint32_t recNo() const override;
    xb::Status goTo(std::uint32_t recNo) override;

private:
    xb::Table& table_;
};

} // namespace nq
