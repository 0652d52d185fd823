// The issue lists of the tax-invoice register (KVPrt51, KVPrt52, KVPrt53) as the
// register list runs them, and what the three share: their own data set on the
// register (the list's grid keeps its place and filter), the page head and the
// values of an invoice with their Excel captions.
//
//     PrintRegisterIssueList(BuildIssueList(answers), folder, headers.order(), answers.companyMode);
#pragma once

#include "common/data/qt_table.h"
#include "invoices/register_list.h"
#include "print/print_form.h"
#include "print/tx_db_report.h"

#include <QList>
#include <QString>

namespace nq {

// What the three lists share around the report driver: the template, the data set
// of its own, the report's settings, printing a template line, the page head and
// the foot.
class IssueReport {
public:
    QStringList lines;
    QtTable table;
    TxDBReport report;

    // Loads the template (lines 0..lastLine) and opens KVTAX.DBF in the order (a tag
    // number, or the tag name when given) under the filter. False after a message.
    bool open(const QString& form, int lastLine, const QString& dataFolder, int order, const QString& tag,
              const QString& filter);
    // The report id (the template's name), title, range choice and page hooks of the
    // head; the caller adds the start and detail hooks.
    void setUp(const QString& id, const QString& title, bool rangeSelectable, bool& firstOfPage);
    // The page foot's two lines on every page; at the end the `end` lines before them.
    void setFoot(const std::function<QList<TemplateItem>()>& items, QList<int> foot, QList<int> end);
    // Template line `line` filled, on the next line of the page.
    void print(int line, const QList<TemplateItem>& items);
};

// ".Tot13", ".Tot14", ".Tot15" (the prefix given) as list amounts.
QList<TemplateItem> AmountItems(const QString& prefix, long long a13, long long a14, long long a15);

// Runs list 51, 52 or 53 of the call with its title and filter.
void PrintRegisterIssueList(const IssueListCall& call, const QString& dataFolder, int order, int companyMode);

// The template lines of a list (0..lastLine); false after the loader's message.
bool LoadIssueListForm(const QString& name, QStringList& lines, int lastLine);

// Opens a data set of its own on KVTAX.DBF in the order (a tag number, or a tag
// name when `tag` is given) under the filter. False after a message: a filter that
// does not compile, or a table that cannot be opened.
bool OpenIssueListTable(const QString& dataFolder, QtTable& table, int order, const QString& tag,
                        const QString& filter);

// ".TITLE" centred in the width of template line 3, ".DATE" today, ".PG" the page.
QList<TemplateItem> IssuePageHead(const QString& title, const QStringList& lines, int pageNo);

// An amount as the lists print it (mask "99,999,999,999").
QString IssueAmount(long long value);

// The values of the current invoice with their captions; ".SEQ" first. `bizNo`
// false leaves ".TAX04" empty (a further row of the same company).
QList<TemplateItem> IssueInvoiceItems(const QtTable& table, const QString& seq, bool bizNo = true);

} // namespace nq
