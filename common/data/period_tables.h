// Tables that hold one period each: the cash book's month tables in COIN, the day
// planner's year tables in TIME, and four kinds known only to the system check
// (BILL, DOCPAY, DOCMEM, DOCAUT). Each is created by its opener the first time its
// period is opened; two seats opening a new period at once end up with one table.
#pragma once

#include "xbase/result.h"
#include "xbase/schema.h"

#include <QString>

namespace nq {

class QtTable;

xb::FieldList coinMonthFields();
xb::FieldList scheduleYearFields();
xb::FieldList billFields();
xb::FieldList docPayFields();
xb::FieldList docMemFields();
xb::FieldList docAutFields();

// Creators: a new empty table of the layout at the given full path (the data set
// is closed first). false when the table could not be made; an existing table is
// left as it is.
bool CreateCoinMonthTable(QtTable& table, const QString& dbfPath);
bool CreateScheduleYearTable(QtTable& table, const QString& dbfPath);
bool CreateBillTable(QtTable& table, const QString& dbfPath);
bool CreateDocPayTable(QtTable& table, const QString& dbfPath);
bool CreateDocMemTable(QtTable& table, const QString& dbfPath);
bool CreateDocAutTable(QtTable& table, const QString& dbfPath);

// Openers: the folder and the table are created when missing, then the table is
// opened like any other (tags built when the index is missing or, for the kinds
// that honour it, a rebuild is asked).
xb::Status OpenTableCoinMonth(const QString& folder, QtTable& table, bool fullCommit, bool rebuild,
                              const QString& yearMonth);
xb::Status OpenTableScheduleYear(const QString& folder, QtTable& table, bool fullCommit, bool rebuild, int year);
xb::Status OpenTableBillMonth(const QString& folder, QtTable& table, bool fullCommit, bool rebuild,
                              const QString& period);
xb::Status OpenTableDocPay(const QString& folder, QtTable& table, bool fullCommit, bool rebuild,
                           const QString& period);
xb::Status OpenTableDocMem(const QString& folder, QtTable& table, bool fullCommit, bool rebuild,
                           const QString& period);
xb::Status OpenTableDocAut(const QString& folder, QtTable& table, bool fullCommit, bool rebuild,
                           const QString& period);

} // namespace nq
