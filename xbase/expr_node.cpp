#include "xbase/expr_node.h"

#include "xbase/expr_text.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace xb::expr_detail {

namespace {

struct TextLiteral : Node {
    std::string value;
    std::string_view text(const EvalContext&) const override { return value; }
};

struct NumberLiteral : Node {
    double value = 0;
    double number(const EvalContext&) const override { return value; }
};

struct LogicalLiteral : Node {
    bool value = false;
    bool logical(const EvalContext&) const override { return value; }
};

// The field's bytes in the record; a short record gives what is there.
struct Field : Node {
    std::size_t offset = 0;
    std::size_t bytes = 0;
    std::string_view raw(const EvalContext& context) const
    {
        const std::string_view record = context.record.bytes;
        return offset >= record.size() ? std::string_view() : record.substr(offset, bytes);
    }
    std::string_view text(const EvalContext& context) const override { return raw(context); }
    double number(const EvalContext& context) const override { return expr_text::parseNumber(raw(context)); }
    bool logical(const EvalContext& context) const override
    {
        const std::string_view value = raw(context);
        return !value.empty() && (value[0] == 'T' || value[0] == 't' || value[0] == 'Y' || value[0] == 'y');
    }
};

struct MemoField : Node {
    std::size_t offset = 0;
    int slot = -1;
    std::string_view text(const EvalContext& context) const override
    {
        std::string& out = context.scratch[slot];
        out.clear();
        if (context.record.memos && offset + 10 <= context.record.bytes.size())
            context.record.memos->readMemo(context.record, offset, out);
        return out;
    }
};

struct Binary : Node {
    BinaryOp op = BinaryOp::Add;
    NodePtr left;
    NodePtr right;
    int slot = -1;
};

struct Concatenate : Binary {
    std::string_view text(const EvalContext& context) const override
    {
        std::string& out = context.scratch[slot];
        out.assign(left->text(context));
        out.append(right->text(context));
        return out;
    }
};

// xBase "-" on text: the left side's trailing blanks move to the end of the result.
struct ConcatenateTrimmed : Binary {
    std::string_view text(const EvalContext& context) const override
    {
        std::string& out = context.scratch[slot];
        const std::string_view whole = left->text(context);
        const std::string_view trimmed = expr_text::trimRight(whole);
        out.assign(trimmed);
        out.append(right->text(context));
        out.append(whole.size() - trimmed.size(), ' ');
        return out;
    }
};

struct Arithmetic : Binary {
    double number(const EvalContext& context) const override
    {
        const double a = left->number(context);
        const double b = right->number(context);
        switch (op) {
        case BinaryOp::Add: return a + b;
        case BinaryOp::Subtract: return a - b;
        case BinaryOp::Multiply: return a * b;
        default: return b == 0 ? 0 : a / b;   // division by zero gives 0, never inf
        }
    }
};

// date + days, days + date, date - days.
struct DateShift : Binary {
    std::string_view text(const EvalContext& context) const override
    {
        const bool dateOnLeft = left->type == ValueType::Date;
        const Node& dateSide = dateOnLeft ? *left : *right;
        const Node& daysSide = dateOnLeft ? *right : *left;
        std::string& out = context.scratch[slot];
        const auto days = expr_text::dateToDays(dateSide.text(context));
        const double shift = daysSide.number(context);
        if (!days || !std::isfinite(shift) || std::fabs(shift) > 4e6) {
            out.assign(8, ' ');
            return out;
        }
        const auto whole = static_cast<long>(std::trunc(shift));
        expr_text::daysToDate(op == BinaryOp::Subtract ? *days - whole : *days + whole, out);
        return out;
    }
};

// date - date: days between; an empty date gives 0.
struct DateDifference : Binary {
    double number(const EvalContext& context) const override
    {
        const auto a = expr_text::dateToDays(left->text(context));
        const auto b = expr_text::dateToDays(right->text(context));
        return a && b ? static_cast<double>(*a - *b) : 0.0;
    }
};

struct Comparison : Binary {
    int order(const EvalContext& context) const
    {
        switch (left->type) {
        case ValueType::Numeric: {
            const double a = left->number(context);
            const double b = right->number(context);
            return a < b ? -1 : (a > b ? 1 : 0);
        }
        case ValueType::Logical:
            return static_cast<int>(left->logical(context)) - static_cast<int>(right->logical(context));
        case ValueType::Date:
            return left->text(context).compare(right->text(context));
        case ValueType::Character:
            break;
        }
        return expr_text::compare(left->text(context), right->text(context), op != BinaryOp::ExactEqual);
    }
    bool logical(const EvalContext& context) const override
    {
        const int result = order(context);
        switch (op) {
        case BinaryOp::NotEqual: return result != 0;
        case BinaryOp::Less: return result < 0;
        case BinaryOp::LessEqual: return result <= 0;
        case BinaryOp::Greater: return result > 0;
        case BinaryOp::GreaterEqual: return result >= 0;
        default: return result == 0;
        }
    }
};

struct Contains : Binary {
    bool logical(const EvalContext& context) const override
    {
        return expr_text::find(right->text(context), left->text(context)) != std::string_view::npos;
    }
};

struct Junction : Binary {
    bool logical(const EvalContext& context) const override
    {
        return op == BinaryOp::And ? (left->logical(context) && right->logical(context))
                                   : (left->logical(context) || right->logical(context));
    }
};

struct Not : Node {
    NodePtr operand;
    bool logical(const EvalContext& context) const override { return !operand->logical(context); }
};

struct Negate : Node {
    NodePtr operand;
    double number(const EvalContext& context) const override { return -operand->number(context); }
};

bool isComparison(BinaryOp op) { return op >= BinaryOp::Equal && op <= BinaryOp::GreaterEqual; }

std::unique_ptr<Binary> binaryNodeFor(BinaryOp op, ValueType left, ValueType right)
{
    if (isComparison(op)) {
        return std::make_unique<Comparison>();
    }
    switch (op) {
    case BinaryOp::Contains: return std::make_unique<Contains>();
    case BinaryOp::And:
    case BinaryOp::Or: return std::make_unique<Junction>();
    default: break;
    }
    if (left == ValueType::Character) {
        if (op == BinaryOp::Add) {
            return std::make_unique<Concatenate>();
        }
        return std::make_unique<ConcatenateTrimmed>();
    }
    if (left == ValueType::Date && right == ValueType::Date) {
        return std::make_unique<DateDifference>();
    }
    if (left == ValueType::Date || right == ValueType::Date) {
        return std::make_unique<DateShift>();
    }
    return std::make_unique<Arithmetic>();
}

} // namespace

void adoptChildren(Node& parent, std::initializer_list<const Node*> children)
{
    parent.constant = true;
    parent.depth = 1;
    parent.readsMemo = false;
    for (const Node* child : children) {
        parent.constant = parent.constant && child->constant;
        parent.readsMemo = parent.readsMemo || child->readsMemo;
        parent.depth = std::max(parent.depth, child->depth + 1);
    }
}

std::optional<double> constantNumber(const Node& node, int slotCount)
{
    if (!node.constant || node.type != ValueType::Numeric) {
        return std::nullopt;
    }
    std::vector<std::string> scratch(static_cast<std::size_t>(slotCount));
    return node.number(EvalContext{RecordRef{}, scratch.data()});
}

NodePtr makeTextLiteral(std::string cp949)
{
    auto node = std::make_unique<TextLiteral>();
    node->type = ValueType::Character;
    node->width = static_cast<int>(std::min(cp949.size(), expr_text::maxTextBytes));
    node->value = std::move(cp949);
    node->constant = true;
    return node;
}

NodePtr makeNumberLiteral(double value, int decimals)
{
    auto node = std::make_unique<NumberLiteral>();
    node->type = ValueType::Numeric;
    node->value = value;
    node->decimals = decimals;
    node->width = 10 + (decimals > 0 ? decimals + 1 : 0);
    node->constant = true;
    return node;
}

NodePtr makeLogicalLiteral(bool value)
{
    auto node = std::make_unique<LogicalLiteral>();
    node->type = ValueType::Logical;
    node->value = value;
    node->width = 1;
    node->constant = true;
    return node;
}

NodePtr makeField(const FieldDef& field, std::size_t offset)
{
    auto node = std::make_unique<Field>();
    node->offset = offset;
    node->bytes = static_cast<std::size_t>(std::max(field.width, 0));
    node->width = std::max(field.width, 0);
    node->decimals = field.decimals;
    switch (field.type) {
    case FieldType::Numeric: node->type = ValueType::Numeric; break;
    case FieldType::Date: node->type = ValueType::Date; node->width = 8; break;
    case FieldType::Logical: node->type = ValueType::Logical; node->width = 1; break;
    default: node->type = ValueType::Character; break;
    }
    return node;
}

NodePtr makeMemoField(std::size_t offset, int& slotCount)
{
    auto node = std::make_unique<MemoField>();
    node->type = ValueType::Character;
    node->width = static_cast<int>(expr_text::maxTextBytes);
    node->offset = offset;
    node->slot = slotCount++;
    node->readsMemo = true;
    return node;
}

std::optional<ValueType> binaryResultType(BinaryOp op, ValueType left, ValueType right)
{
    using T = ValueType;
    if (isComparison(op)) {
        return left == right ? std::optional(T::Logical) : std::nullopt;
    }
    switch (op) {
    case BinaryOp::Contains:
        return left == T::Character && right == T::Character ? std::optional(T::Logical) : std::nullopt;
    case BinaryOp::And:
    case BinaryOp::Or:
        return left == T::Logical && right == T::Logical ? std::optional(T::Logical) : std::nullopt;
    case BinaryOp::Add:
        if (left == right && (left == T::Character || left == T::Numeric)) {
            return left;
        }
        if ((left == T::Date && right == T::Numeric) || (left == T::Numeric && right == T::Date)) {
            return T::Date;
        }
        return std::nullopt;
    case BinaryOp::Subtract:
        if (left == right && (left == T::Character || left == T::Numeric)) {
            return left;
        }
        if (left == T::Date && right == T::Date) {
            return T::Numeric;
        }
        if (left == T::Date && right == T::Numeric) {
            return T::Date;
        }
        return std::nullopt;
    default:
        return left == T::Numeric && right == T::Numeric ? std::optional(T::Numeric) : std::nullopt;
    }
}

NodePtr makeBinary(BinaryOp op, NodePtr left, NodePtr right, int& slotCount)
{
    const ValueType type = binaryResultType(op, left->type, right->type).value_or(ValueType::Logical);
    // Neither side of a junction has effects: the one that reads a memo goes last, so
    // the other decides alone where it can.
    if ((op == BinaryOp::And || op == BinaryOp::Or) && left->readsMemo && !right->readsMemo)
        std::swap(left, right);
    auto node = binaryNodeFor(op, left->type, right->type);
    node->op = op;
    node->type = type;
    adoptChildren(*node, {left.get(), right.get()});
    switch (type) {
    case ValueType::Character:
        node->width = static_cast<int>(std::min<std::size_t>(
            static_cast<std::size_t>(left->width) + static_cast<std::size_t>(right->width), expr_text::maxTextBytes));
        node->slot = slotCount++;
        break;
    case ValueType::Date:
        node->width = 8;
        node->slot = slotCount++;
        break;
    case ValueType::Numeric:
        node->width = std::max(left->width, right->width);
        node->decimals = std::max(left->decimals, right->decimals);
        break;
    case ValueType::Logical:
        node->width = 1;
        break;
    }
    node->left = std::move(left);
    node->right = std::move(right);
    return node;
}

NodePtr makeNot(NodePtr operand)
{
    auto node = std::make_unique<Not>();
    node->type = ValueType::Logical;
    node->width = 1;
    adoptChildren(*node, {operand.get()});
    node->operand = std::move(operand);
    return node;
}

NodePtr makeNegate(NodePtr operand)
{
    auto node = std::make_unique<Negate>();
    node->type = ValueType::Numeric;
    node->width = operand->width;
    node->decimals = operand->decimals;
    adoptChildren(*node, {operand.get()});
    node->operand = std::move(operand);
    return node;
}

} // namespace xb::expr_detail
