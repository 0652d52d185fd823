// KVPrt52: the per-company issue list of the tax-invoice register (KVPRT#52.txt): the
// invoices in business-number order, the number on the first row of each company,
// a subtotal block after each company (the last one too), the totals at the end.
//
//     KVPrt52 list(folder);
//     list.Filter = call.filter;
//     list.Print(call.title);
#pragma once

#include "invoices/issue_list.h"

namespace nq {

class KVPrt52 : public IssueList {
public:
    using IssueList::IssueList;

    int CompanyMode = 1;   // 1 all companies, 2 one by name, 3 one by business number

    // A missing template or a filter that does not compile stops the list with a
    // message before anything prints.
    void Print(const QString& title);
};

} // namespace nq
