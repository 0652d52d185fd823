// KVPrt51: the period issue list of the tax-invoice register (KVPRT#51.txt): one row
// per invoice in the register's order, the grand totals at the end, the running
// totals at the foot of every page.
//
//     KVPrt51 list(folder);
//     list.Filter = call.filter;
//     list.Print(call.title);
#pragma once

#include "invoices/issue_list.h"

namespace nq {

class KVPrt51 : public IssueList {
public:
    using IssueList::IssueList;

    int Order = 1;         // the register grid's index order

    // A missing template or a filter that does not compile stops the list with a
    // message before anything prints.
    void Print(const QString& title);
};

} // namespace nq
