// xBase expressions: index keys and filters. An expression is compiled once from
// its text against a table's field list (field names resolved to offset, width and
// type, every type checked), then evaluated many times straight from the raw record
// bytes. Compilation is where every error shows (a Korean message naming the
// problem and its position); evaluation never fails and never crashes, whatever
// the record bytes hold.
//
// Text values are code page 949 bytes (widths count bytes, as in the fields).
// A memo field is text like a character field, read through the record's
// MemoSource; a .AND./.OR. evaluates the side that reads no memo first, so a
// filter reads a memo only for the records the cheaper terms let through.
// Text comparison follows Unicode code point order, the order of the index keys,
// so a filter and an index scope agree on Korean text.
//
// Grammar: fields by name (any case); literals "..." '...' [...], numbers, .T. .F.;
// ( ); + - * /; = == <> # != < > <= >= (text "=" compares up to the length of the
// right side, "==" compares exactly); $ (contains, on whole characters); .AND. .OR.
// .NOT. !. Functions: SUBSTR LEFT RIGHT STR UPPER LOWER TRIM RTRIM LTRIM ALLTRIM VAL
// LEN AT EMPTY IIF DTOS DTOC CTOD STOD DATE RECNO DELETED SPACE REPLICATE.
// Odd values never fail: division by zero gives 0, an invalid date a blank date.
#pragma once

#include "xbase/result.h"
#include "xbase/schema.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace xb {

enum class ValueType { Character, Numeric, Logical, Date };

struct Value {
    ValueType type = ValueType::Character;
    std::string text;       // Character: code page 949 bytes; Date: "YYYYMMDD" ("        " when empty)
    double number = 0;      // Numeric
    bool logical = false;   // Logical
};

struct RecordRef;

// Where a memo field's text comes from: the table the record belongs to. Without
// one a memo field reads as empty.
class MemoSource {
public:
    virtual ~MemoSource() = default;
    // Puts into out the text (code page 949) of the memo whose 10-byte reference
    // starts at `offset` of the record; empty when there is none or it cannot be read.
    virtual void readMemo(const RecordRef& record, std::size_t offset, std::string& out) const = 0;
};

// One record as stored: the deletion flag byte, then the fields in order.
struct RecordRef {
    std::string_view bytes;
    std::uint32_t recNo = 0;
    const MemoSource* memos = nullptr;
};

namespace expr_detail {
struct Node;
}

class Expression {
public:
    // An empty expression (nothing compiled): evaluates to an empty value, never true.
    Expression() = default;
    bool valid() const { return root_ != nullptr; }

    // Compiles UTF-8 expression text. Errors: unknown field or function, wrong
    // argument count or type, unbalanced parentheses or quotes, trailing text.
    static Result<Expression> compile(std::string_view utf8Text, const FieldList& fields);

    ValueType type() const;
    // Result width: bytes for Character (the index key length), 8 for Date,
    // the display width for Numeric, 1 for Logical.
    int width() const;
    // Decimals of a Numeric result (e.g. of a numeric field), else 0.
    int decimals() const;
    const std::string& text() const { return text_; }
    // The bytes of a record it reads, [first, second): only they need to be there
    // (an empty span: none, as for a constant or recno()).
    std::pair<std::size_t, std::size_t> recordBytesRead() const { return {readFrom_, readTo_}; }

    Value evaluate(const RecordRef& record) const;
    // The same without a copy, for index keys: the text of a Character or Date
    // expression (valid until this expression is evaluated again or the record's
    // bytes change), the number of a Numeric one.
    std::string_view evaluateText(const RecordRef& record) const;
    double evaluateNumber(const RecordRef& record) const;
    // Logical result; a non-Logical expression counts as false.
    bool isTrue(const RecordRef& record) const;

private:
    std::shared_ptr<const expr_detail::Node> root_;   // immutable tree, shared by copies
    std::string text_;
    std::size_t readFrom_ = 0;
    std::size_t readTo_ = 0;
    // Work buffers of the nodes that build text, one per such node. Each copy has its
    // own, so one Expression object is evaluated by one thread at a time.
    mutable std::vector<std::string> scratch_;
};

// A string literal for expression text that always evaluates to exactly this text
// (UTF-8 in, UTF-8 out), whatever quotes, brackets or operators it holds. Every
// filter built from typed or stored text puts that text in through this.
std::string quoteLiteral(std::string_view utf8);

} // namespace xb
