// KVPrt31: the list of the yearly events, printed from the template kvprt#31.txt of
// the data folder's sys (lines 1-6 head every page with the date, the title and the
// page; line 7 separates two events of a page; line 8 is one event: running number,
// month and day, " 양" or "*음", text, remark, note; lines 9-10 close a page). It walks
// the data set as it stands (its query and order), from its first row or from the
// current one as the print dialog chooses; the Excel target gets one row per event
// without the running number. The data set is left on the row it stood on.
//
//     KVPrt31 report;
//     report.DataSet = &events; report.RangeSelectable = true;
//     report.Print("연중행사내역 ");
#pragma once

#include <QString>

namespace nq {

class QtTable;

class KVPrt31 {
public:
    QtTable* DataSet = nullptr;
    bool RangeSelectable = true;

    // A missing template stops the report with a message before anything is asked.
    void Print(const QString& title);
};

} // namespace nq
