// KVPrt51: the period issue list of the tax-invoice register (KVPRT#51.txt): one row
// per invoice in the register's order, the grand totals at the end, the running
// totals at the foot of every page.
// It reads a data set of its own, so the register's grid keeps its place and filter.
//
//     KVPrt51 list(folder);
//     list.Filter = call.filter;
//     list.Print(call.title);
#pragma once

#include <QString>

#include <utility>

namespace nq {

class KVPrt51 {
public:
    explicit KVPrt51(QString dataFolder) : dataFolder_(std::move(dataFolder)) {}

    bool RangeSelectable = false;
    QString Filter;
    int Order = 1;         // the register grid's index order

    // A missing template or a filter that does not compile stops the list with a
    // message before anything prints.
    void Print(const QString& title);

private:
    QString dataFolder_;
};

} // namespace nq
