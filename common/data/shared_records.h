// The two small records that modules hand each other through hooks: the contact
// summary of a customer or company (filled by the owner's lookup hook, copied by the
// anniversary windows) and the two parts of a customer's address (returned by the
// address hook of the consultation print).
#pragma once

#include <QString>

namespace nq {

// Contact summary of one customer or company: 17 texts in this order.
struct aDMRecord {
    QString name;                 // 1
    QString secondName;           // 2 (KVM03 of customers)
    QString phone1;               // 3
    QString phone2;               // 4
    QString mobile;               // 5
    QString category;             // 6
    QString workPostCode;         // 7
    QString workAddress;          // 8
    QString workAddressDetail;    // 9
    QString company;              // 10
    QString department;           // 11
    QString title;                // 12
    QString homePostCode;         // 13
    QString homeAddress;          // 14
    QString homeAddressDetail;    // 15
    QString labelChoice;          // 16
    QString smsPermission;        // 17
};

// A customer's address in two parts.
struct aGuestData {
    QString administrative;   // the administrative part (city, district, dong)
    QString detail;           // the rest
};

} // namespace nq
