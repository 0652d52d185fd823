// The saved SMS messages KVSMS.DBF: its field layout and field names. Its opener is
// OpenTableKVSMS (common/data/table_open.h); only the saved-message windows and the
// vendor windows' "keep this text" button write it.
#pragma once

#include "xbase/schema.h"

namespace nq {

namespace smsmsg {
inline constexpr const char* Group = "SMSGRP";    // message group, 20 bytes
inline constexpr const char* Summary = "SMSMSG";  // non-empty lines joined with ","
inline constexpr const char* Text = "SMSMEM";     // the message as entered (memo)
inline constexpr int GroupWidth = 20;
inline constexpr int SummaryWidth = 84;
} // namespace smsmsg

xb::FieldList smsMessageFields();

} // namespace nq
