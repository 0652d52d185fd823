// The rules of a company's employees (KVCMEM.DBF) and of the persons they are
// registered as (KVM.DBF): the next personal number, which numbers are in use, and
// the save of an employee with its person row, as one write unit over both tables
// (a failure puts every record back).
//
// A personal number is in use when a live person row of KVM.DBF has it, or another
// registered employee (of any company) does: registering a new employee under such
// a number would otherwise overwrite an unrelated person. An employee whose own
// stored number it is keeps updating its person row.
//
//     const EmployeeEntry e{number, department, title, name, QStringLiteral("등록")};
//     xb::Status s = SaveEmployee(employees, persons, adding ? nullptr : &start, e, company, storedNumber);
#pragma once

#include "companies/company_records.h"
#include "xbase/result.h"

#include <QMap>
#include <QString>

#include <cstdint>

namespace nq {

class QtTable;

inline constexpr const char* kEmployeeRegistered = "등록";
inline constexpr const char* kEmployeeNotRegistered = "안함";
inline constexpr const char* kEmployeeNumberBlank = "관리번호는 공백이서는 안됩니다";
inline constexpr const char* kEmployeeNumberTaken = "관리번호는\r중복되어서는 안됩니다.!";

// What the employee window shows.
struct EmployeeEntry {
    QString number;       // KVCMEM01, the personal number (blank when not registered)
    QString department;   // KVCMEM02
    QString title;        // KVCMEM03
    QString name;         // KVCMEM04
    QString choice;       // KVCMEM05, "등록" or "안함"
    // Of the employee as a change began: its person row's copy of the company
    // (ReadPersonCopy), so that a save keeps what another seat changed there since.
    QMap<QString, QString> personCopy;

    bool registered() const { return choice.trimmed() != QString::fromUtf8(kEmployeeNotRegistered); }
};

// The company whose employees they are, with the address copied into a person row.
struct EmployeeCompany {
    QString number;   // KVM05 as stored
    QString name;
    QString zip, address1, address2, tel, fax;
};

// The last KVM05 of KVM.DBF plus one (the table's order and record stay).
xb::Result<NumberProposal> SuggestEmployeeNumber(QtTable& persons);

// Whether a person row or another registered employee than the one at `ownRecord`
// (0: none) of KVCMEM.DBF has the number.
xb::Result<bool> PersonalNumberInUse(const QString& number, std::uint32_t ownRecord);

// The fields of the person row of the number that copy the company (KVM24, KVM21 to
// KVM23, KVM27, KVM28, KVM39), as stored; empty when there is no such row. The
// persons' order and record move.
QMap<QString, QString> ReadPersonCopy(QtTable& persons, const QString& number);

// Saves the employee: with "등록" the person row of its number is made or updated
// (KVM07 only when made; KVM65 and KVM66 rebuilt from the row as stored); with
// "안함" the person row of `storedNumber` (the number the employee row held before,
// blank for a new one) is deleted; then the employee row is appended (no `start`) or
// the current one changed. A change (`start`: the employee as this seat read it when
// the change began) writes only the fields this seat changed since, in the employee
// row and in the person row it stays registered as, so that what another seat saved
// meanwhile stays (the company's copy there is brought up to date but where another
// seat changed it since: start->personCopy); a person row it comes to stand for here
// (registered or renumbered) takes the whole copy. `employees` stands on the saved row afterwards.
xb::Status SaveEmployee(QtTable& employees, QtTable& persons, const EmployeeEntry* start, const EmployeeEntry& entry,
                        const EmployeeCompany& company, const QString& storedNumber);

} // namespace nq
