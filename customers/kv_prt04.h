// KVPrt04 and KVPrt05: the anniversary list reports, printed from the templates
// kvprt#04.txt (two lines per anniversary: person, category, sex, age, note, this
// year's dates, phones, mobile and address) and kvprt#05.txt (one line: person, sex,
// note, age, dates and phones) of the data folder's sys. They walk the anniversary
// rows (KVMS.DBF) in the data set's order and filter, a separator line before every
// row but the first of a page unless NoLine is "Y"; the Excel target gets the row's
// items without the running number (10 cells from the first form, 7 from the
// second). The data set is left on the record it stood on.
//
//     KVPrt04 report;
//     report.DataSet = &kvms; report.RangeSelectable = true;
//     report.FormName = "KVPRT#04"; report.NoLine = "N";
//     report.Print("기념일현황 ( 2024.05.01~2024.05.31 )");
#pragma once

#include <QString>

namespace nq {

class QtTable;

class AnniversaryReport {
public:
    QtTable* DataSet = nullptr;
    bool RangeSelectable = false;
    bool FromFirst = false;   // "처음부터" alone (rows are marked)
    QString FormName;
    QString NoLine = QStringLiteral("N");   // "Y": no separator between rows

    // A missing template stops the report with a message before anything is asked.
    void Print(const QString& title);

protected:
    struct Layout {
        const char* file;       // in sys
        const char* reportId;
        int lastLine;           // the template's last line (from 0)
        int headerLines;        // lines 0 .. headerLines - 1 head every page
        int recordLines;        // after the separator line
        bool wide;              // mobile, category and address too
    };
    explicit AnniversaryReport(const Layout& layout) : layout_(layout) {}

private:
    Layout layout_;
};

class KVPrt04 : public AnniversaryReport {
public:
    KVPrt04();
};

class KVPrt05 : public AnniversaryReport {
public:
    KVPrt05();
};

} // namespace nq
