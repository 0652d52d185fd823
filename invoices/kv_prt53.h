// KVPrt53: the period issue list with item lines (KVPRT#53.txt): each invoice with
// its first item line, its further item lines below, two closing lines, the totals
// at the end. The Excel target gets one row per item line with the invoice's values.
// An invoice's lines are read by seeks on their key, never by filtering the line
// table, so the time grows with the lines printed.
//
//     KVPrt53 list(folder);
//     list.Filter = call.filter;
//     list.Print(call.title);
#pragma once

#include "invoices/issue_list.h"

namespace nq {

class KVPrt53 : public IssueList {
public:
    using IssueList::IssueList;

    int Order = 1;         // the register grid's index order

    // A missing template or a filter that does not compile stops the list with a
    // message before anything prints.
    void Print(const QString& title);
};

} // namespace nq
