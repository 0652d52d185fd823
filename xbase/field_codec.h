// Field values in and out of a record buffer: text as UTF-8 above, code page 949
// bytes below; numbers as right-aligned digits; dates "YYYYMMDD"; logicals one
// letter. Knows the field layout only, nothing of files.
#pragma once

#include "xbase/result.h"
#include "xbase/schema.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace xb::field_codec {

// The field's bytes inside a record.
struct Slot {
    const FieldDef& field;
    std::uint32_t offset;
};

std::string getText(std::string_view record, const Slot& slot);       // UTF-8, as stored
double getNumber(std::string_view record, const Slot& slot);          // blank or not a number: 0
std::int64_t getInt64(std::string_view record, const Slot& slot);
bool getLogical(std::string_view record, const Slot& slot);

// Text: cut at a character boundary to the width; numeric fields take a number in
// text, date fields "YYYYMMDD", logical fields T/F/Y/N. Text holding a character
// code page 949 cannot hold (cp949::outside) is refused (BadInput, naming the field
// and the characters) and the field keeps its bytes: stored, it would read back as
// '?'. Text that reads as what the field holds keeps the field's bytes.
Status putText(std::string& record, const Slot& slot, std::string_view utf8);

// The same refusal for the text of a field of this name (a memo's too); ok when it fits.
Status fitsCodePage(const std::string& fieldName, std::string_view utf8);
Status putNumber(std::string& record, const Slot& slot, double value);
Status putInt64(std::string& record, const Slot& slot, std::int64_t value);
Status putLogical(std::string& record, const Slot& slot, bool value);

} // namespace xb::field_codec
