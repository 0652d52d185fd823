// The customer quick search (" 빠른검색") and its launcher QuickSearchCustomer, which
// the customer window, the all-customers grid, the customer ledger list and the
// consultation window call. Three modes (Alt+1..3, remembered in KVFOUND.INI under
// NQGuestSeek): names, information and phones (KVM65; "/number" seeks the
// management number; with the continuous-search box, the address when nothing
// matches), the address (KVM66), the member number (NQM01). The search itself is
// SearchCustomers (customer_search.h); the dialog is the shared QuickSearchDialog.
//
//     CustomerChoice c = QuickSearchCustomer(table_.filter().isEmpty() ? false : true, table_.filter(), this);
//     if (c.chosen) table_.go(c.recordNo);
#pragma once

#include "common/windows/quick_search_dialog.h"

#include <cstdint>

namespace nq {

// The chosen customer's record and fields, as stored.
struct CustomerChoice {
    bool chosen = false;
    std::uint32_t recordNo = 0;   // 0 on cancel
    QString number;       // KVM05
    QString name;         // KVM01
    QString information;  // KVM02
    QString phone;        // KVM27
    QString spare;        // always empty
    QString mobile;       // KVM12
    QString postCode;     // KVM31
    QString address1;     // KVM32
    QString address2;     // KVM33
};

// The customer list columns of the search and duplicate dialogs.
const QVector<GridColumnDef>& CustomerSearchColumns();

class FormNQPointSeek : public QuickSearchDialog {
    Q_OBJECT
public:
    // baseFilter: the caller's filter, or empty to search every customer.
    explicit FormNQPointSeek(const QString& baseFilter, QWidget* parent = nullptr);

    // The customer the dialog's table stands on.
    CustomerChoice current();
};

// Shows the search modally; with filterOn the search stays inside the caller's
// filter. The two further texts of the callers are not needed by the search.
CustomerChoice QuickSearchCustomer(bool filterOn, const QString& filter, QWidget* parent = nullptr);

} // namespace nq
