/*
 * Reads one customer's contact summary or address by management number. FillCustomerDMRecord seeks
 * in a table the caller has opened and ordered on the number. CustomerAddress opens the data
 * folder's customer table itself for each call, orders it on the number and seeks there. Both
 * accept a hit only when the stored number equals the key exactly.
 */
#include "customers/customer_summary.h"

#include "common/data/person_fields.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/customer_tables.h"
#include "common/settings/data_folder.h"

namespace nq {

void FillCustomerDMRecord(QtTable& customers, const QString& number, aDMRecord& record)
{
    // Reset first, so a miss never leaves values from an earlier customer.
    record = aDMRecord{};
    const QString key = ManagementNumber(number);
    // A closed table counts as a miss without any seek.
    const xb::Result<bool> hit = customers.isOpen() ? customers.seek(key) : xb::Result<bool>(false);
    // A seek can report a hit near the key; checking the stored number rejects anything but the
    // exact customer.
    if (!hit || !*hit || customers.eof() || customers.text(person::Number) != key) {
        // On a miss both choices become "0", so the row is kept out of labels and SMS.
        record.labelChoice = QStringLiteral("0");
        record.smsPermission = QStringLiteral("0");
        return;
    }
    auto field = [&](const char* name) { return customers.text(QString::fromLatin1(name)); };
    record.name = field(person::Name);
    record.secondName = field(person::FamilyName);
    record.phone1 = field(person::Phone1);
    record.phone2 = field(person::Phone2);
    record.mobile = field(person::Mobile);
    record.category = field(person::Category);
    record.homePostCode = field(person::PostCode);
    record.homeAddress = field(person::Address);
    record.homeAddressDetail = field(person::AddressDetail);
    record.labelChoice = field(person::LabelChoice);
    record.smsPermission = field(person::SmsAllowed);
}

bool CustomerAddress(const QString& number, aGuestData& address)
{
    address = aGuestData{};
    QtTable customers;
    // Opening or ordering failures give false with the address already cleared above.
    if (!OpenTableNQM(GetDataFolder(), customers, false, false) || !customers.setOrder(person::Number))
        return false;
    const QString key = ManagementNumber(number);
    const xb::Result<bool> hit = customers.seek(key);
    if (!hit || !*hit || customers.eof() || customers.text(person::Number) != key)
        return false;
    address.administrative = customers.text(person::Address);
    address.detail = customers.text(person::AddressDetail);
    return true;
}

} // namespace nq
