#include "customers/customer_summary.h"

#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/customer_tables.h"
#include "common/settings/data_folder.h"

namespace nq {

void FillCustomerDMRecord(QtTable& customers, const QString& number, aDMRecord& record)
{
    record = aDMRecord{};
    const QString key = ManagementNumber(number);
    const xb::Result<bool> hit = customers.isOpen() ? customers.seek(key) : xb::Result<bool>(false);
    if (!hit || !*hit || customers.eof() || customers.text(QStringLiteral("KVM05")) != key) {
        record.labelChoice = QStringLiteral("0");
        record.smsPermission = QStringLiteral("0");
        return;
    }
    auto field = [&](const char* name) { return customers.text(QString::fromLatin1(name)); };
    record.name = field("KVM01");
    record.secondName = field("KVM03");
    record.phone1 = field("KVM27");
    record.phone2 = field("KVM34");
    record.mobile = field("KVM12");
    record.category = field("KVM04");
    record.homePostCode = field("KVM31");
    record.homeAddress = field("KVM32");
    record.homeAddressDetail = field("KVM33");
    record.labelChoice = field("KVM39");
    record.smsPermission = field("KVM49");
}

bool CustomerAddress(const QString& number, aGuestData& address)
{
    address = aGuestData{};
    QtTable customers;
    if (!OpenTableNQM(GetDataFolder(), customers, false, false) || !customers.setOrder(QStringLiteral("KVM05")))
        return false;
    const QString key = ManagementNumber(number);
    const xb::Result<bool> hit = customers.seek(key);
    if (!hit || !*hit || customers.eof() || customers.text(QStringLiteral("KVM05")) != key)
        return false;
    address.administrative = customers.text(QStringLiteral("KVM32"));
    address.detail = customers.text(QStringLiteral("KVM33"));
    return true;
}

} // namespace nq
