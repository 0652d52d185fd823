// The shape of a table as the programs declare it: fields (name, type, width in
// code page 949 bytes, decimals) and index tags (name, key expression, order).
// The table registry of the programs, the installer and the openers all speak
// these types; the engine creates files from them.
#pragma once

#include <string>
#include <vector>

namespace xb {

enum class FieldType : char {
    Character = 'C',
    Numeric = 'N',
    Memo = 'M',
    Date = 'D',
    Logical = 'L',
};

struct FieldDef {
    std::string name;      // up to 10 ASCII characters, stored upper-case
    FieldType type = FieldType::Character;
    int width = 0;         // bytes on disk (memo: 10, date: 8, logical: 1)
    int decimals = 0;      // numeric fields only
};

struct TagDef {
    std::string name;        // tag name, e.g. "NQM05"
    std::string expression;  // xBase key expression, e.g. "NQM05" or "KVM03+KVM02"
    bool descending = false;
};

using FieldList = std::vector<FieldDef>;
using TagList = std::vector<TagDef>;

} // namespace xb
