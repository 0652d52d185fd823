// TxTable: how a window asks the user for an entry of a pick list. The caller
// creates it, calls PickValue with the name of the field to fill and, when that
// returns true, copies Value into the field:
//
//     TxTable pick;
//     if (pick.PickValue(QStringLiteral("KVM04"), this))
//         classEdit_->setText(pick.Value);
//
// The two-column list of cash-book descriptions is asked for as "KVB021"; its choice
// comes back as Value (description) and Value2 (kind).
#pragma once

#include <QString>

class QWidget;

namespace nq {

class TxTable {
public:
    QString Value;        // the chosen entry, trimmed (entries joined with "," under MultiSelect)
    QString Value2;       // the second column of the two-column list
    bool MultiSelect = false;

    // Shows the picker modally for the list of that field, over KVWITH.DBF of the data
    // folder. True when the user chose an entry; Value (and Value2) then hold it.
    bool PickValue(const QString& fieldName, QWidget* parent = nullptr);
};

} // namespace nq
