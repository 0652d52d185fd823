#include "companies/company_employees.h"

#include "common/data/changed_fields.h"
#include "common/data/locked_write.h"
#include "common/data/person_fields.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/write_unit.h"
#include "common/settings/data_folder.h"
#include "common/text/routines_text.h"

#include <QDate>

namespace nq {
namespace {

QString f(const char* name)
{
    return QString::fromLatin1(name);
}

// The key without blanks and "-", cut at the field's width.
QString searchKey(const QString& joined, int width)
{
    QString key = joined;
    key.remove(u' ');
    key.remove(u'-');
    return SubStrPadded(key, 1, width).trimmed();
}

// Stands the persons on the live row of the number; false when there is none.
xb::Result<bool> seekPerson(QtTable& persons, const QString& number)
{
    if (xb::Status s = persons.setOrder(person::Number); !s)
        return s;
    const xb::Result<bool> hit = persons.seek(number);
    if (!hit)
        return hit;
    return *hit && !persons.eof() && !persons.deleted() && persons.text(person::Number) == number;
}

// The fields of a person row that copy the employee's company.
std::vector<std::pair<const char*, QString>> companyCopy(const EmployeeCompany& c)
{
    return {{"KVM24", c.name}, {"KVM21", c.zip}, {"KVM22", c.address1}, {"KVM23", c.address2},
            {"KVM27", c.tel},  {"KVM28", c.fax}, {"KVM39", QStringLiteral("1")}};
}

// The person row of a registered employee. A row made now, or one the employee
// came to stand for in this change (registered or renumbered here), takes every
// copied field; otherwise only the fields this seat changed are written, so that
// what another seat saved meanwhile in the person row stays.
xb::Status writePerson(QtTable& p, const EmployeeEntry* start, const EmployeeEntry& e, const EmployeeCompany& c,
                       bool made)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"));
    const bool whole = made || !start || !start->registered() || ManagementNumber(start->number) != ManagementNumber(e.number);
    const EmployeeEntry from = start ? *start : EmployeeEntry{};
    FieldEdits edits = {{f("KVM01"), from.name, e.name},
                        {f("KVM05"), ManagementNumber(from.number), ManagementNumber(e.number)},
                        {f("KVM25"), from.department, e.department},
                        {f("KVM26"), from.title, e.title}};
    // The company's copy follows the company, save where another seat changed the
    // person's own value since this change began.
    for (const auto& [field, value] : companyCopy(c)) {
        const QString name = f(field);
        const bool changedElsewhere = !whole && start->personCopy.contains(name) &&
                                      p.trimmed(name) != start->personCopy.value(name).trimmed();
        if (!changedElsewhere)
            edits.push_back({name, {}, value});
    }
    if (made)
        edits.push_back({f("KVM07"), {}, today});
    if (xb::Status s = WriteChangedFields(p, edits, whole); !s)
        return s;
    // The keys from the row as it now stands, with the fields this copy leaves alone.
    auto v = [&p](const char* field) { return p.text(f(field)); };
    const QString names = v("KVM07") + v("KVM01") + v("KVM02") + v("KVM24") + v("KVM04") + v("KVM27") + "," +
                          v("KVM29") + "," + v("KVM34") + "," + v("KVM36") + "," + v("KVM12") + "," + v("KVM13") +
                          "," + v("KVM28") + "," + v("KVM35");
    if (xb::Status s = p.setText(person::NamesSearchKey, searchKey(names, 170)); !s)
        return s;
    QString address = v("KVM22") + v("KVM23") + v("KVM32") + v("KVM33");
    address.remove(u' ');
    return p.setText(person::AddressSearchKey, SubStrPadded(address, 1, 100).trimmed());
}

} // namespace

xb::Result<NumberProposal> SuggestEmployeeNumber(QtTable& persons)
{
    const int order = persons.order();
    const std::uint32_t record = persons.recNo();
    NumberProposal p;
    p.lastNumber = QStringLiteral("         0");
    xb::Status s = persons.setOrder(person::Number);
    if (s)
        s = persons.goBottom();
    if (s && !persons.eof())
        p.lastNumber = persons.text(person::Number);
    p.number = ManagementNumber(NextManagementNumber(p.lastNumber));
    const xb::Status ordered = persons.setOrder(order);
    const xb::Status placed = record ? persons.go(record) : xb::Status();
    if (!s)
        return s;
    if (!ordered)
        return ordered;
    if (!placed)
        return placed;
    return p;
}

xb::Result<bool> PersonalNumberInUse(const QString& typed, std::uint32_t ownRecord)
{
    const QString number = ManagementNumber(typed);
    QtTable persons;
    if (xb::Status s = OpenTableKVM(GetDataFolder(), persons, false, false); !s)
        return s;
    const xb::Result<bool> person = seekPerson(persons, number);
    if (!person || *person)
        return person;
    QtTable employees;
    if (xb::Status s = OpenTableKVCMEM(GetDataFolder(), employees, false, false); !s)
        return s;
    if (xb::Status s = employees.setOrder(f("KVCMEM05")); !s)
        return s;
    const QString key = QString::fromUtf8(kEmployeeRegistered) + number;
    const xb::Result<bool> hit = employees.seek(key);
    if (!hit)
        return hit;
    for (bool more = *hit; more && !employees.eof(); ) {
        if (employees.text(f("KVCMEM05")) + employees.text(f("KVCMEM01")) != key)
            break;
        if (!employees.deleted() && employees.recNo() != ownRecord)
            return true;
        if (xb::Status s = employees.skip(1); !s)
            return s;
    }
    return false;
}

QMap<QString, QString> ReadPersonCopy(QtTable& persons, const QString& number)
{
    QMap<QString, QString> copy;
    const xb::Result<bool> there = seekPerson(persons, ManagementNumber(number));
    if (!there || !*there)
        return copy;
    for (const auto& [field, value] : companyCopy({}))
        copy.insert(f(field), persons.text(f(field)));
    return copy;
}

xb::Status SaveEmployee(QtTable& employees, QtTable& persons, const EmployeeEntry* start, const EmployeeEntry& e,
                        const EmployeeCompany& company, const QString& storedNumber)
{
    const bool adding = !start;
    const std::uint32_t employeeRecord = employees.recNo();
    WriteUnit unit;
    if (e.registered()) {
        const xb::Result<bool> there = seekPerson(persons, ManagementNumber(e.number));
        if (!there)
            return there.status();
        if (xb::Status s = *there ? unit.lock(persons) : unit.append(persons); !s)
            return s;
        const bool made = !*there;
        if (xb::Status s = unit.write(persons, [&](QtTable& p) { return writePerson(p, start, e, company, made); }); !s)
            return s;
    }
    // The person the employee was registered as, where the edit ends without it:
    // unregistered (the number the row held, since the window has cleared the one it
    // shows), or registered under another number, so that no person is left behind
    // that no employee stands for.
    const bool renumbered = e.registered() && start && start->registered() &&
                            ManagementNumber(storedNumber) != ManagementNumber(e.number);
    if (!IsBlank(storedNumber) && (!e.registered() || renumbered)) {
        const xb::Result<bool> there = seekPerson(persons, ManagementNumber(storedNumber));
        if (!there)
            return there.status();
        if (*there) {
            if (xb::Status s = unit.lock(persons); !s)
                return s;
            if (xb::Status s = unit.write(persons, [](QtTable& p) { return p.deleteRecord(); }); !s)
                return s;
        }
    }
    if (!adding && employeeRecord)
        if (xb::Status s = employees.go(employeeRecord); !s)
            return unit.undo(s);
    if (xb::Status s = adding ? unit.append(employees) : unit.lock(employees); !s)
        return s;
    if (!adding)
        if (xb::Status s = unit.check([&] {
                // Deleted on another seat meanwhile: not written again.
                return employees.deleted() ? xb::Status::failure(xb::ErrorKind::NotFound, kDeletedNotSaved)
                                           : xb::Status();
            });
            !s)
            return s;
    // The employee row: a change writes only what this seat changed.
    const auto numberOf = [](const EmployeeEntry& entry) {
        return entry.registered() ? ManagementNumber(entry.number) : entry.number.trimmed();
    };
    const EmployeeEntry from = start ? *start : EmployeeEntry{};
    const FieldEdits edits = {{f("KVCMEM01"), numberOf(from), numberOf(e)},
                              {f("KVCMEM02"), from.department, e.department},
                              {f("KVCMEM03"), from.title, e.title},
                              {f("KVCMEM04"), from.name, e.name},
                              {f("KVCMEM05"), from.choice.trimmed(), e.choice.trimmed()},
                              {f("KVCMEM06"), adding ? QString() : company.number, company.number}};
    if (xb::Status s = unit.write(employees, [&](QtTable& t) { return WriteChangedFields(t, edits, adding); }); !s)
        return s;
    return unit.commit();
}

} // namespace nq
