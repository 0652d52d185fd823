#include "xbase/expr.h"

namespace xb {

namespace expr_detail {
struct Node {};
}

Result<Expression> Expression::compile(std::string_view, const FieldList&)
{
    return Status::failure("식을 해석할 수 없습니다 (아직 구현되지 않음)");
}

ValueType Expression::type() const { return ValueType::Logical; }
int Expression::width() const { return 0; }
int Expression::decimals() const { return 0; }
Value Expression::evaluate(const RecordRef&) const { return {}; }
bool Expression::isTrue(const RecordRef&) const { return false; }

std::string quoteLiteral(std::string_view utf8) { return "\"" + std::string(utf8) + "\""; }

} // namespace xb
