// KVPrt3A: the shipment report ("모델출고현황") over the shipments a data set shows,
// from the template kvprt#A0.txt of the data folder's sys folder: the head lines on
// every page, a line per shipment with the separator above every one but the first
// of a page, and the footer lines. The Excel target gets one row per shipment,
// without the running number. A missing template stops with the template engine's
// message. The data set is left as it was.
//
// FormKVScope44 asks the day, month or period of the dealer's report;
// PrintDealerShipments runs it over the dealer's shipments of that range.
//
//     PrintDealerShipments(shipments, dealerNo, dealerName, this);
#pragma once

#include "common/windows/form_kv_scope92.h"

#include <QString>

class QWidget;

namespace nq {

class QtTable;

class KVPrt3A {
public:
    QtTable* DataSet = nullptr;
    bool RangeSelectable = false;
    // The window stood outside the range set for this print (SetReportRange).
    bool CurrentOutsideRange = false;

    void Print(const QString& title);
};

// " 범위설정": one day, one month or a period of ship dates.
class FormKVScope44 : public FormKVScope92 {
public:
    // The date group's caption is " <title> " when the title is not blank.
    explicit FormKVScope44(const QString& title = QString(), QWidget* parent = nullptr);
};

// The report's title and filter for a dealer and a range (kind 1 day, 2 month,
// 3 period; from and to as the range dialog gives them).
QString DealerReportTitle(const QString& dealerName, int kind, const QString& from, const QString& to);
QString DealerReportFilter(const QString& dealerNo, int kind, const QString& from, const QString& to);

// Asks the range and prints the dealer's shipments in it over the window's data set,
// which gets its filter, order and record back afterwards.
void PrintDealerShipments(QtTable& shipments, const QString& dealerNo, const QString& dealerName,
                          QWidget* parent = nullptr);

} // namespace nq
