#include "xbase/expr_functions.h"

#include "xbase/expr_environment.h"
#include "xbase/expr_text.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace xb::expr_detail {

struct Call : Node {
    const FunctionSpec* spec = nullptr;
    std::vector<NodePtr> arguments;
    int slot = -1;

    std::string_view text(const EvalContext& context) const override { return spec->text(*this, context); }
    double number(const EvalContext& context) const override { return spec->number(*this, context); }
    bool logical(const EvalContext& context) const override { return spec->logical(*this, context); }

    const Node& argument(std::size_t index) const { return *arguments[index]; }
    bool has(std::size_t index) const { return index < arguments.size(); }
    std::string_view textOf(std::size_t index, const EvalContext& context) const { return arguments[index]->text(context); }
    double numberOf(std::size_t index, const EvalContext& context) const { return arguments[index]->number(context); }
    std::string& buffer(const EvalContext& context) const { return context.scratch[slot]; }
};

namespace {

// A count from a number argument: whole, never negative, at most limit.
std::size_t countFrom(double value, std::size_t limit)
{
    if (!(value > 0)) {
        return 0;
    }
    return value >= static_cast<double>(limit) ? limit : static_cast<std::size_t>(value);
}

// A whole number within [low, high] from any double, NaN and infinities included.
int clampToInt(double value, int low, int high)
{
    if (!(value >= low)) {
        return low;
    }
    return value >= high ? high : static_cast<int>(value);
}

std::optional<double> constantArgument(const Call& call, std::size_t index, int slotCount)
{
    return call.has(index) ? constantNumber(call.argument(index), slotCount) : std::nullopt;
}

int widthOfFirst(const Call& call, int) { return call.argument(0).width; }

// Results whose width only a constant argument tells; unknown ones get a field's maximum.
constexpr int unknownWidth = 254;

// substr(text, start [, count]): bytes, as xBase counts them. Start 0 counts as 1,
// a negative start counts from the end; anything out of range gives "".
std::string_view substrText(const Call& call, const EvalContext& context)
{
    const std::string_view text = call.textOf(0, context);
    double start = std::trunc(call.numberOf(1, context));
    if (!std::isfinite(start)) {
        return {};
    }
    if (start < 0) {
        start = std::max(0.0, start + static_cast<double>(text.size()));
    } else if (start > 0) {
        start -= 1;
    }
    if (start >= static_cast<double>(text.size())) {
        return {};
    }
    const auto from = static_cast<std::size_t>(start);
    const std::size_t count = call.has(2) ? countFrom(call.numberOf(2, context), text.size()) : text.size();
    return text.substr(from, count);
}

std::string_view leftText(const Call& call, const EvalContext& context)
{
    const std::string_view text = call.textOf(0, context);
    return text.substr(0, countFrom(call.numberOf(1, context), text.size()));
}

std::string_view rightText(const Call& call, const EvalContext& context)
{
    const std::string_view text = call.textOf(0, context);
    const std::size_t count = countFrom(call.numberOf(1, context), text.size());
    return text.substr(text.size() - count);
}

// Width of a text result that is at most the first argument's width, or a constant count.
int widthCappedByCount(const Call& call, int slotCount)
{
    const bool isSubstr = call.spec->text == substrText;
    auto available = static_cast<std::size_t>(call.argument(0).width);
    if (const auto start = isSubstr ? constantArgument(call, 1, slotCount) : std::nullopt; start && *start > 1) {
        available -= std::min(available, countFrom(*start - 1, available));
    }
    const auto count = constantArgument(call, isSubstr ? 2 : 1, slotCount);
    return static_cast<int>(count ? std::min(countFrom(*count, expr_text::maxTextBytes), available) : available);
}

// str(number [, width [, decimals]]): a numeric field keeps its own width and decimals.
int strWidth(const Call& call, int slotCount)
{
    if (const auto width = constantArgument(call, 1, slotCount)) {
        return clampToInt(*width, 1, 255);
    }
    return call.has(1) ? unknownWidth : call.argument(0).width;
}

std::string_view strText(const Call& call, const EvalContext& context)
{
    const Node& value = call.argument(0);
    const double width = call.has(1) ? call.numberOf(1, context) : value.width;
    const double decimals = call.has(2) ? call.numberOf(2, context) : (call.has(1) ? 0 : value.decimals);
    std::string& out = call.buffer(context);
    expr_text::formatNumber(value.number(context), clampToInt(width, 1, 255), clampToInt(decimals, 0, 15), out);
    return out;
}



// Text functions that turn their argument into new text in the node's buffer.
template <void (*convert)(std::string_view, std::string&)>
std::string_view convertedText(const Call& call, const EvalContext& context)
{
    std::string& out = call.buffer(context);
    convert(call.textOf(0, context), out);
    return out;
}

void parseDateFromEpoch(std::string_view text, std::string& out) { expr_text::parseDate(text, dateEpoch(), out); }

constexpr auto upperText = convertedText<expr_text::toUpperAscii>;
constexpr auto lowerText = convertedText<expr_text::toLowerAscii>;
constexpr auto dtocText = convertedText<expr_text::formatDate>;
constexpr auto ctodText = convertedText<parseDateFromEpoch>;

std::string_view rtrimText(const Call& call, const EvalContext& context)
{
    return expr_text::trimRight(call.textOf(0, context));
}

std::string_view ltrimText(const Call& call, const EvalContext& context)
{
    return expr_text::trimLeft(call.textOf(0, context));
}

std::string_view alltrimText(const Call& call, const EvalContext& context)
{
    return expr_text::trimLeft(expr_text::trimRight(call.textOf(0, context)));
}

double valNumber(const Call& call, const EvalContext& context) { return expr_text::parseNumber(call.textOf(0, context)); }

double lenNumber(const Call& call, const EvalContext& context)
{
    return static_cast<double>(call.textOf(0, context).size());
}

bool emptyLogical(const Call& call, const EvalContext& context)
{
    const Node& value = call.argument(0);
    switch (value.type) {
    case ValueType::Numeric: return value.number(context) == 0;
    case ValueType::Logical: return !value.logical(context);
    default: return expr_text::isBlank(value.text(context));
    }
}

std::string_view iifText(const Call& call, const EvalContext& context)
{
    return call.argument(0).logical(context) ? call.textOf(1, context) : call.textOf(2, context);
}

double iifNumber(const Call& call, const EvalContext& context)
{
    return call.argument(0).logical(context) ? call.numberOf(1, context) : call.numberOf(2, context);
}

bool iifLogical(const Call& call, const EvalContext& context)
{
    return call.argument(0).logical(context) ? call.argument(1).logical(context) : call.argument(2).logical(context);
}

int iifWidth(const Call& call, int) { return std::max(call.argument(1).width, call.argument(2).width); }

// A Date value is already "YYYYMMDD" (or blank).
std::string_view dtosText(const Call& call, const EvalContext& context) { return call.textOf(0, context); }



std::string_view stodText(const Call& call, const EvalContext& context)
{
    std::string& out = call.buffer(context);
    const std::string_view text = call.textOf(0, context);
    if (text.size() >= 8 && expr_text::dateToDays(text.substr(0, 8))) {
        out.assign(text.substr(0, 8));
    } else {
        out.assign(8, ' ');
    }
    return out;
}

std::string_view dateText(const Call& call, const EvalContext& context)
{
    std::string& out = call.buffer(context);
    out = today();
    if (!expr_text::dateToDays(out)) {
        out.assign(8, ' ');
    }
    return out;
}

double recnoNumber(const Call&, const EvalContext& context) { return context.record.recNo; }

bool deletedLogical(const Call&, const EvalContext& context)
{
    return !context.record.bytes.empty() && context.record.bytes[0] == '*';
}

std::string_view spaceText(const Call& call, const EvalContext& context)
{
    std::string& out = call.buffer(context);
    out.assign(countFrom(call.numberOf(0, context), expr_text::maxTextBytes), ' ');
    return out;
}

int spaceWidth(const Call& call, int slotCount)
{
    const auto count = constantArgument(call, 0, slotCount);
    return count ? static_cast<int>(countFrom(*count, expr_text::maxTextBytes)) : unknownWidth;
}

std::string_view replicateText(const Call& call, const EvalContext& context)
{
    std::string& out = call.buffer(context);
    out.clear();
    const std::string_view piece = call.textOf(0, context);
    if (piece.empty()) {
        return out;
    }
    const std::size_t times = countFrom(call.numberOf(1, context), expr_text::maxTextBytes / piece.size());
    for (std::size_t i = 0; i < times; ++i) {
        out.append(piece);
    }
    return out;
}

int replicateWidth(const Call& call, int slotCount)
{
    const auto times = constantArgument(call, 1, slotCount);
    const auto piece = static_cast<std::size_t>(call.argument(0).width);
    if (!times) {
        return unknownWidth;
    }
    return piece == 0 ? 0 : static_cast<int>(piece * countFrom(*times, expr_text::maxTextBytes / piece));
}

// at(needle, text): 1-based byte position, 0 when absent (or the needle is empty).
double atNumber(const Call& call, const EvalContext& context)
{
    const std::string_view needle = call.textOf(0, context);
    if (needle.empty()) {
        return 0;
    }
    const std::size_t position = expr_text::find(call.textOf(1, context), needle);
    return position == std::string_view::npos ? 0 : static_cast<double>(position + 1);
}

std::string_view noText(const Call&, const EvalContext&) { return {}; }
double noNumber(const Call&, const EvalContext&) { return 0; }
bool noLogical(const Call&, const EvalContext&) { return false; }

constexpr ValueType C = ValueType::Character;
constexpr ValueType N = ValueType::Numeric;
constexpr ValueType L = ValueType::Logical;
constexpr ValueType D = ValueType::Date;

const FunctionSpec functions[] = {
    {"SUBSTR", "CNN", 2, C, substrText, noNumber, noLogical, widthCappedByCount},
    {"LEFT", "CN", 2, C, leftText, noNumber, noLogical, widthCappedByCount},
    {"RIGHT", "CN", 2, C, rightText, noNumber, noLogical, widthCappedByCount},
    {"STR", "NNN", 1, C, strText, noNumber, noLogical, strWidth},
    {"UPPER", "C", 1, C, upperText, noNumber, noLogical, widthOfFirst},
    {"LOWER", "C", 1, C, lowerText, noNumber, noLogical, widthOfFirst},
    {"TRIM", "C", 1, C, rtrimText, noNumber, noLogical, widthOfFirst},
    {"RTRIM", "C", 1, C, rtrimText, noNumber, noLogical, widthOfFirst},
    {"LTRIM", "C", 1, C, ltrimText, noNumber, noLogical, widthOfFirst},
    {"ALLTRIM", "C", 1, C, alltrimText, noNumber, noLogical, widthOfFirst},
    {"VAL", "C", 1, N, noText, valNumber, noLogical, nullptr},
    {"LEN", "C", 1, N, noText, lenNumber, noLogical, nullptr},
    {"AT", "CC", 2, N, noText, atNumber, noLogical, nullptr},
    {"EMPTY", "A", 1, L, noText, noNumber, emptyLogical, nullptr},
    {"IIF", "LAA", 3, C, iifText, iifNumber, iifLogical, iifWidth},
    {"DTOS", "D", 1, C, dtosText, noNumber, noLogical, nullptr},
    {"DTOC", "D", 1, C, dtocText, noNumber, noLogical, nullptr},
    {"CTOD", "C", 1, D, ctodText, noNumber, noLogical, nullptr},
    {"STOD", "C", 1, D, stodText, noNumber, noLogical, nullptr},
    {"DATE", "", 0, D, dateText, noNumber, noLogical, nullptr},
    {"RECNO", "", 0, N, noText, recnoNumber, noLogical, nullptr},
    {"DELETED", "", 0, L, noText, noNumber, deletedLogical, nullptr},
    {"SPACE", "N", 1, C, spaceText, noNumber, noLogical, spaceWidth},
    {"REPLICATE", "CN", 2, C, replicateText, noNumber, noLogical, replicateWidth},
};

// Functions whose value depends on more than their arguments.
bool readsOutside(const FunctionSpec& spec)
{
    return spec.text == dateText || spec.number == recnoNumber || spec.logical == deletedLogical;
}

int naturalWidth(const FunctionSpec& spec)
{
    if (spec.text == dtocText) {
        return 10;
    }
    switch (spec.result) {
    case ValueType::Date:
    case ValueType::Character: return 8;   // dtos
    case ValueType::Logical: return 1;
    case ValueType::Numeric: return 10;
    }
    return 10;
}

} // namespace

bool readsDeletionFlag(const FunctionSpec& spec)
{
    return spec.logical == deletedLogical;
}

const FunctionSpec* findFunction(std::string_view name)
{
    for (const FunctionSpec& spec : functions) {
        if (name.size() == std::char_traits<char>::length(spec.name)
            && strncasecmp(name.data(), spec.name, name.size()) == 0) {
            return &spec;
        }
    }
    return nullptr;
}

NodePtr makeCall(const FunctionSpec& spec, std::vector<NodePtr> arguments, int& slotCount)
{
    auto call = std::make_unique<Call>();
    call->spec = &spec;
    call->type = spec.text == iifText ? arguments[1]->type : spec.result;
    call->constant = !readsOutside(spec);
    for (const NodePtr& argument : arguments) {
        call->constant = call->constant && argument->constant;
        call->readsMemo = call->readsMemo || argument->readsMemo;
        call->depth = std::max(call->depth, argument->depth + 1);
    }
    call->arguments = std::move(arguments);
    if (call->type == ValueType::Character || call->type == ValueType::Date) {
        call->slot = slotCount++;
    }
    call->width = spec.width ? spec.width(*call, slotCount) : naturalWidth(spec);
    if (spec.text == iifText && call->type == ValueType::Numeric) {
        call->decimals = std::max(call->argument(1).decimals, call->argument(2).decimals);
    }
    return call;
}

} // namespace xb::expr_detail
