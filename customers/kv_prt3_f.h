// KVPrt3F: the consultation list ("상담관리대장") over the consultations a window
// shows, in its filter and order, from the template KVPRT#F1.txt (layout "1") or
// KVPRT#F2.txt (any other layout) of the data folder's sys folder. Each page starts
// with the template's head lines; each consultation prints its record lines, with
// the separator line above every one but the first of a page; memo lines the
// record lines leave out follow on the memo line of the template, one line each;
// every page closes with the footer and closing lines. The Excel target gets one
// row per consultation. A missing template stops with the template engine's
// message. The data set is left on the record it stood on.
//
//     KVPrt3F report;
//     report.DataSet = &consultations;
//     report.ReportForm = rform;                 // "1" or anything else
//     report.OnGuestAddress = onGuestAddress;    // optional: the customer's address
//     report.Print(QStringLiteral("상담관리대장"));
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace nq {

class QtTable;

// The customer's address for a list line: the two parts that fill .ADD1 and .ADD2.
struct GuestData {
    QString address1;
    QString address2;
};
// Looks the customer up by the consultation's KVFRONT10 (the management number as
// stored); leaves guestData empty when there is none.
using GuestAddressHook = std::function<void(const QString& customerNumber, GuestData& guestData)>;

// A memo as the consultation prints show it: its lines (CR LF, LF or CR end a
// line), at most 100, each cut to 67 columns.
QStringList ConsultationMemoLines(const QString& memo);

class KVPrt3F {
public:
    QtTable* DataSet = nullptr;
    int AllowRange = 1;
    QString ReportForm;   // RFORM of the window's settings
    GuestAddressHook OnGuestAddress;

    void Print(const QString& title);
};

} // namespace nq
