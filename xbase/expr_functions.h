// The functions an expression may call: their names, argument types and results,
// and the nodes that evaluate them.
#pragma once

#include "xbase/expr_node.h"

#include <string_view>
#include <vector>

namespace xb::expr_detail {

struct Call;

struct FunctionSpec {
    const char* name;          // upper case
    const char* argumentTypes; // one letter per argument: C N L D, or A for any type
    int requiredArguments;
    ValueType result;          // iif: the type of its second argument
    std::string_view (*text)(const Call&, const EvalContext&);
    double (*number)(const Call&, const EvalContext&);
    bool (*logical)(const Call&, const EvalContext&);
    int (*width)(const Call&, int slotCount);   // nullptr: the natural width of the result type
};

// The function of this name (any case), or nullptr.
const FunctionSpec* findFunction(std::string_view name);

// deleted(): the one function that reads the record's deletion flag.
bool readsDeletionFlag(const FunctionSpec& spec);

// Arguments must match the spec (count and types; iif's branches of one type).
NodePtr makeCall(const FunctionSpec& spec, std::vector<NodePtr> arguments, int& slotCount);

} // namespace xb::expr_detail
