// The contact summary (aDMRecord) of one customer, as the anniversary windows copy
// it into their rows: name, KVM03, the phones, the category, the home address, the
// label choice and the SMS permission, as stored. Handed to the anniversary windows
// as their contact-summary hook; the address alone goes to the consultation list.
//
//     aDMRecord r;
//     FillCustomerDMRecord(customers /* ordered on KVM05 */, number, r);
#pragma once

#include "common/data/shared_records.h"

#include <QString>

namespace nq {

class QtTable;

// Never fails: a number that no customer has (or a table that cannot be read)
// gives an empty summary whose label choice and SMS permission are "0", which
// allows neither label nor SMS. The table's position changes.
void FillCustomerDMRecord(QtTable& customers, const QString& number, aDMRecord& record);

// The address (KVM32, KVM33) of the customer with this number, read from the data
// folder's customer table; false (and an empty address) when there is none.
bool CustomerAddress(const QString& number, aGuestData& address);

} // namespace nq
