// The consultation journal KVFRONT.DBF: its field layout, the names code uses
// more than once, and the search key KVFRONT65 that every save rebuilds. The
// opener is OpenTableKVFRONT in common/data/table_open.h.
//
//     table.setText(consult::SearchKey, ConsultationSearchKey(table));
#pragma once

#include "xbase/schema.h"

#include <QString>

namespace nq {

class QtTable;

namespace consult {
inline constexpr const char* Date = "KVFRONT01";          // "YYYY.MM.DD"
inline constexpr const char* Time = "KVFRONT02";          // "HH:MM"
inline constexpr const char* Counsellor = "KVFRONT03";
inline constexpr const char* Customer = "KVFRONT04";
inline constexpr const char* Phone = "KVFRONT05";
inline constexpr const char* Title = "KVFRONT06";
inline constexpr const char* DoneDate = "KVFRONT07";
inline constexpr const char* DoneTime = "KVFRONT08";
inline constexpr const char* Handler = "KVFRONT09";
inline constexpr const char* Number = "KVFRONT10";        // the customer's KVM05, or blank
inline constexpr const char* Mobile = "KVFRONT12";
inline constexpr const char* SearchKey = "KVFRONT65";
inline constexpr const char* Done = "KVFRONT77";          // "완료" or blank
inline constexpr const char* Text = "KVFRONT88";          // memo
inline constexpr const char* Saved = "KVFRONT99";         // "good" after a save here
inline constexpr const char* DoneMark = "완료";
inline constexpr int DateWidth = 10;
inline constexpr int TimeWidth = 5;
inline constexpr int CounsellorWidth = 10;
} // namespace consult

xb::FieldList consultationFields();

// KVFRONT04 + KVFRONT06 + KVFRONT05 + "," + KVFRONT12 of the current record, with
// every blank and every "-" removed.
QString ConsultationSearchKey(const QtTable& table);

} // namespace nq
