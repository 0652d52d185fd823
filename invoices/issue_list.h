// What the register's issue lists (KVPrt51, KVPrt52, KVPrt53) are given by their
// caller: the data folder, whether the print range is offered, and the filter of the
// documents to list. Each list reads a data set of its own, so the register's grid
// keeps its place and filter.
#pragma once

#include <QString>

#include <utility>

namespace nq {

class IssueList {
public:
    explicit IssueList(QString dataFolder) : dataFolder_(std::move(dataFolder)) {}

    bool RangeSelectable = false;
    QString Filter;

protected:
    QString dataFolder_;
};

} // namespace nq
