// The compiled form of an expression: a tree of typed nodes. Each node reads the raw
// record and returns its value; text comes back as a view into the record, a literal
// or the node's own work buffer (a "slot" of the expression's scratch), so evaluating
// allocates nothing once the buffers have grown. Types were checked when the tree was
// built: a node asks its children only for the kind of value they produce.
#pragma once

#include "xbase/expr.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace xb::expr_detail {

struct EvalContext {
    RecordRef record;
    std::string* scratch = nullptr;   // one buffer per slot
};

struct Node {
    ValueType type = ValueType::Character;
    int width = 0;        // bytes of a Character result (at most), else display width
    int decimals = 0;
    int depth = 1;        // height of the tree below and including this node
    bool constant = false;
    bool readsMemo = false;   // this node or one below reads a memo (costly: a file read)

    virtual ~Node() = default;
    // Character and Date nodes answer text (a Date as "YYYYMMDD"), Numeric number,
    // Logical logical.
    virtual std::string_view text(const EvalContext&) const { return {}; }
    virtual double number(const EvalContext&) const { return 0; }
    virtual bool logical(const EvalContext&) const { return false; }
};

using NodePtr = std::unique_ptr<Node>;

// Keeps the depth and constancy of a new node in step with its children.
void adoptChildren(Node& parent, std::initializer_list<const Node*> children);

// The value of a constant Numeric node, worked out at compile time.
std::optional<double> constantNumber(const Node& node, int slotCount);

NodePtr makeTextLiteral(std::string cp949);
NodePtr makeNumberLiteral(double value, int decimals);
NodePtr makeLogicalLiteral(bool value);
NodePtr makeField(const FieldDef& field, std::size_t offset);
// A memo field: its text through the record's MemoSource (a buffer of its own).
NodePtr makeMemoField(std::size_t offset, int& slotCount);

enum class BinaryOp {
    Add, Subtract, Multiply, Divide,
    Equal, ExactEqual, NotEqual, Less, LessEqual, Greater, GreaterEqual, Contains,
    And, Or,
};

// The result type of op over these operand types, or nothing when they do not fit.
std::optional<ValueType> binaryResultType(BinaryOp op, ValueType left, ValueType right);
// Operands must fit (binaryResultType); slotCount grows when the node needs a buffer.
NodePtr makeBinary(BinaryOp op, NodePtr left, NodePtr right, int& slotCount);
NodePtr makeNot(NodePtr operand);
NodePtr makeNegate(NodePtr operand);

} // namespace xb::expr_detail
