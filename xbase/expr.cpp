#include "xbase/expr.h"

#include "xbase/expr_parser.h"

#include <array>

namespace xb {

using expr_detail::EvalContext;

Result<Expression> Expression::compile(std::string_view utf8Text, const FieldList& fields)
{
    auto compiled = expr_detail::parseExpression(utf8Text, fields);
    if (!compiled) {
        return compiled.status();
    }
    Expression expression;
    expression.root_ = std::shared_ptr<const expr_detail::Node>(std::move(compiled->root));
    expression.text_ = std::string(utf8Text);
    expression.readFrom_ = compiled->readFrom;
    expression.readTo_ = compiled->readTo;
    expression.scratch_.resize(static_cast<std::size_t>(compiled->slotCount));
    return expression;
}

ValueType Expression::type() const { return root_ ? root_->type : ValueType::Logical; }
int Expression::width() const { return root_ ? root_->width : 0; }
int Expression::decimals() const { return root_ ? root_->decimals : 0; }

Value Expression::evaluate(const RecordRef& record) const
{
    Value value;
    if (!root_) {
        value.type = ValueType::Logical;
        return value;
    }
    const EvalContext context{record, scratch_.data()};
    value.type = root_->type;
    switch (root_->type) {
    case ValueType::Character:
    case ValueType::Date: value.text = root_->text(context); break;
    case ValueType::Numeric: value.number = root_->number(context); break;
    case ValueType::Logical: value.logical = root_->logical(context); break;
    }
    return value;
}

std::string_view Expression::evaluateText(const RecordRef& record) const
{
    if (!root_ || (root_->type != ValueType::Character && root_->type != ValueType::Date))
        return {};
    return root_->text(EvalContext{record, scratch_.data()});
}

double Expression::evaluateNumber(const RecordRef& record) const
{
    return root_ && root_->type == ValueType::Numeric ? root_->number(EvalContext{record, scratch_.data()}) : 0;
}

bool Expression::isTrue(const RecordRef& record) const
{
    return root_ && root_->type == ValueType::Logical && root_->logical(EvalContext{record, scratch_.data()});
}

std::string quoteLiteral(std::string_view utf8)
{
    // A literal ends at the first delimiter of its kind, so each piece is closed by a
    // delimiter it does not contain; text holding all three kinds is split into pieces
    // joined by "+" inside parentheses, so it stays one value wherever it is placed.
    static constexpr std::array<std::pair<char, char>, 3> delimiters = {{{'"', '"'}, {'\'', '\''}, {'[', ']'}}};
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < utf8.size() || pieces.empty()) {
        // The delimiter whose closing mark appears latest gives the longest piece.
        std::size_t bestEnd = 0;
        std::size_t best = 0;
        for (std::size_t d = 0; d < delimiters.size(); ++d) {
            const std::size_t found = utf8.find(delimiters[d].second, start);
            const std::size_t end = found == std::string_view::npos ? utf8.size() : found;
            if (d == 0 || end > bestEnd) {
                bestEnd = end;
                best = d;
            }
        }
        std::string piece(1, delimiters[best].first);
        piece.append(utf8.substr(start, bestEnd - start));
        piece.push_back(delimiters[best].second);
        pieces.push_back(std::move(piece));
        start = bestEnd;
    }
    if (pieces.size() == 1) {
        return pieces.front();
    }
    std::string joined = "(";
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        joined += (i == 0 ? "" : "+") + pieces[i];
    }
    joined += ")";
    return joined;
}

} // namespace xb
