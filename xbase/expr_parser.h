// Reads expression text (UTF-8) into a typed node tree: the lexer, the grammar with
// the usual xBase precedence, field lookup and type checks. Every fault is reported
// as a Korean message with the 1-based character position where it was found.
#pragma once

#include "xbase/expr_node.h"

namespace xb::expr_detail {

struct Compiled {
    NodePtr root;
    int slotCount = 0;
    // The bytes of a record the expression reads: [readFrom, readTo), empty when
    // it reads none (the deletion flag is byte 0).
    std::size_t readFrom = 0;
    std::size_t readTo = 0;
};

Result<Compiled> parseExpression(std::string_view utf8Text, const FieldList& fields);

} // namespace xb::expr_detail
