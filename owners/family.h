// A customer's (or company's) family members in KVFAM.DBF, twenty slots per owner,
// and the yearly "생일기념" anniversary each birthday keeps in KVMS.DBF with its
// current-year line in the day planner. Also the removal of everything an owner
// keeps in the two tables, for the deletes of the owner.
//
// Plain routines over the tables: no window, no message box. A birthday
// "0000.00.00" removes a member; a birthday cleared to blank keeps the member but
// removes its anniversary and planner line.
//
//     FamilySlots loaded = LoadFamily(owner);   ... edit ...
//     SaveFamily(owner, ownerName, loaded, edited);
#pragma once

#include "common/data/person_keys.h"
#include "xbase/result.h"

#include <QString>

#include <array>

namespace nq {

inline constexpr int kFamilySlots = 20;
inline constexpr const char* kBirthdayText = "생일기념";
inline constexpr const char* kRemoveMember = "0000.00.00";

struct FamilyMember {
    QString name;       // KVFAM07
    QString relation;   // KVFAM03
    QString birthday;   // KVFAM04 "YYYY.MM.DD"
    QString mark;       // KVFAM05 "양", "음" or blank
    QString note;       // KVFAM06
    friend bool operator==(const FamilyMember&, const FamilyMember&) = default;
};

using FamilySlots = std::array<FamilyMember, kFamilySlots>;

// The slot character: "1" to "9", then "A" to "K".
QChar FamilySlotChar(int slot);

xb::Result<FamilySlots> LoadFamily(const Owner& owner);

// Writes the slots that differ from the loaded ones: planner lines, anniversary
// rows, family rows; of each only the fields this seat changed since it loaded them,
// so that what another seat saved meanwhile stays. A member typed here into an empty
// slot that another seat filled meanwhile goes, with its anniversary, into a slot
// free now (none left: refused by name, BadInput, before anything is written). A relation wider than the table's KVFAM03 (a table made before
// it took its pick list's width) refuses the save before anything is written
// (BadInput, naming the width). Planner entries that cannot be placed (a birthday that is no
// day) do not stop the save; their messages come back joined in `plannerNotes`.
xb::Status SaveFamily(const Owner& owner, const QString& ownerName, const FamilySlots& loaded,
                      const FamilySlots& edited, QString* plannerNotes = nullptr);

// Deletes every anniversary row of the owner with its current-year planner line,
// then every family row of the owner.
xb::Status DeleteOwnerData(const Owner& owner);

} // namespace nq
