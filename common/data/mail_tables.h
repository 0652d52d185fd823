// The e-mail templates table KVMAIL.DBF: a group, a title used as the subject, and the
// letter's HTML in a memo. Its tag MAILGRP ("MAILGRP+MAILMSG") and opener
// OpenTableKVMAIL stand in the registry; this file only lays out the fields.
#pragma once

#include "xbase/schema.h"

namespace nq {

namespace kvmail {
inline constexpr const char* Group = "MAILGRP";
inline constexpr const char* Title = "MAILMSG";
inline constexpr const char* Body = "MAILMEM";
} // namespace kvmail

xb::FieldList mailTemplateFields();

} // namespace nq
