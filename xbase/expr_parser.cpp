/*
 * Turns expression text into a checked node tree by recursive descent. advance() lexes one token
 * at a time into token_, and the parse methods, one per precedence level from parseOr down to
 * parsePrimary, consume tokens and build nodes through the expr_node factories, type-checking
 * operands as each node is made. The Parser members share the parse state: the lexer position, the
 * current token, the nesting counter, the count of work-buffer slots and the span of record bytes
 * that fields read. Only the first error is kept; after it every token reads as End, so the
 * descent unwinds and run() returns that message.
 */
#include "xbase/expr_parser.h"

#include "xbase/cp949.h"
#include "xbase/expr_functions.h"

#include <charconv>
#include <strings.h>

namespace xb::expr_detail {

namespace {

// Deeper trees are refused so evaluation and clean-up never exhaust the stack.
constexpr int maxDepth = 400;

enum class TokenKind { End, Name, Number, Text, Logical, Operator, Open, Close, Comma };

// One lexed token; only the fields that fit its kind are filled, and advance() resets it to a
// default Token before each lex so values of the previous token never carry over.
struct Token {
    TokenKind kind = TokenKind::End;
    std::size_t position = 0;   // byte offset in the text
    std::string_view spelling;  // as written
    std::string text;           // Text: the literal's bytes, code page 949
    double number = 0;
    int decimals = 0;
    bool logical = false;
    BinaryOp op = BinaryOp::Add;  // Operator: the binary meaning (".NOT." and "!" have none)
    bool isNot = false;
};

struct OperatorSpelling {
    const char* spelling;
    BinaryOp op;
    bool isNot;
};

// Longer spellings first so "==" is not read as "=" "=".
constexpr OperatorSpelling operatorSpellings[] = {
    {"==", BinaryOp::ExactEqual, false}, {"<>", BinaryOp::NotEqual, false}, {"!=", BinaryOp::NotEqual, false},
    {"<=", BinaryOp::LessEqual, false},  {">=", BinaryOp::GreaterEqual, false}, {"=", BinaryOp::Equal, false},
    {"#", BinaryOp::NotEqual, false},    {"<", BinaryOp::Less, false},        {">", BinaryOp::Greater, false},
    {"$", BinaryOp::Contains, false},    {"+", BinaryOp::Add, false},         {"-", BinaryOp::Subtract, false},
    {"*", BinaryOp::Multiply, false},    {"/", BinaryOp::Divide, false},      {"!", BinaryOp::And, true},
};

// Words written between dots. NOT has kind Operator with value true, which lexDotWord turns into
// isNot; for the Logical kinds value is the literal and op goes unused.
struct DotWord {
    const char* word;   // between the dots
    TokenKind kind;
    BinaryOp op;
    bool value;         // logical literal / .NOT.
};

constexpr DotWord dotWords[] = {
    {"AND", TokenKind::Operator, BinaryOp::And, false}, {"OR", TokenKind::Operator, BinaryOp::Or, false},
    {"NOT", TokenKind::Operator, BinaryOp::And, true},  {"T", TokenKind::Logical, BinaryOp::And, true},
    {"F", TokenKind::Logical, BinaryOp::And, false},    {"Y", TokenKind::Logical, BinaryOp::And, true},
    {"N", TokenKind::Logical, BinaryOp::And, false},
};

// Only ASCII letters and the underscore count, so any byte of a non-ASCII character ends a name.
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlankChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// "must be <type>" with the right Korean ending.
const char* mustBe(ValueType type)
{
    switch (type) {
    case ValueType::Character: return "문자여야";
    case ValueType::Numeric: return "숫자여야";
    case ValueType::Logical: return "논리값이어야";
    case ValueType::Date: return "날짜여야";
    }
    return "";
}

// Type names used in the message for a binary operator whose operand types do not fit.
const char* typeName(ValueType type)
{
    switch (type) {
    case ValueType::Character: return "문자";
    case ValueType::Numeric: return "숫자";
    case ValueType::Logical: return "논리값";
    case ValueType::Date: return "날짜";
    }
    return "";
}

// Upper-cases ASCII letters only, so function names are compared with IIF and shown in messages in
// one form; other bytes pass through.
std::string upperAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

// Spelling for an error message: And and Or get their dotted form, other operators the first
// non-NOT entry in operatorSpellings, so NotEqual shows as "<>" even when written "#" or "!=".
std::string spellingOf(BinaryOp op)
{
    switch (op) {
    case BinaryOp::And: return ".AND.";
    case BinaryOp::Or: return ".OR.";
    default: break;
    }
    for (const OperatorSpelling& spelling : operatorSpellings) {
        if (spelling.op == op && !spelling.isNot) {
            return spelling.spelling;
        }
    }
    return "?";
}

class Parser {
public:
    Parser(std::string_view text, const FieldList& fields) : text_(text), fields_(fields) {}

    // advance() primes token_ before any parse; a lex error on the very first token returns here
    // at once.
    Result<Compiled> run()
    {
        advance();
        if (failed_) {
            return failure();
        }
        // Empty or all-blank text reaches End at once; position 0 reports as the first character.
        if (token_.kind == TokenKind::End) {
            fail(0, "식이 비어 있습니다");
            return failure();
        }
        NodePtr root = parseOr();
        // A full parse must use up every token: a stray ")" gets its own message, anything else is
        // quoted from its position to the end of the text.
        if (root && token_.kind != TokenKind::End) {
            if (token_.kind == TokenKind::Close) {
                fail(token_.position, "여는 괄호가 없는 닫는 괄호입니다");
            } else {
                fail(token_.position, "식 뒤에 남은 내용이 있습니다: " + std::string(text_.substr(token_.position)));
            }
        }
        if (failed_ || !root) {
            return failure();
        }
        // When nothing was read, readFrom_ is still SIZE_MAX and readTo_ 0, so the span comes back
        // as [0, 0); one field at offset 1 with width 10 gives [1, 11).
        return Compiled{std::move(root), slotCount_, readTo_ > readFrom_ ? readFrom_ : 0, readTo_};
    }

private:
    // ---- errors ----

    void fail(std::size_t bytePosition, std::string message)
    {
        // Later errors, raised while the descent unwinds, are dropped so the message names the
        // first fault.
        if (failed_) {
            return;
        }
        failed_ = true;
        // Turns the byte offset into a 1-based character number by counting bytes that are not
        // UTF-8 continuation bytes; for "가+x" byte offset 3 gives character 2.
        std::size_t characters = 1;
        for (std::size_t i = 0; i < bytePosition && i < text_.size(); ++i) {
            if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) {
                ++characters;
            }
        }
        message_ = std::move(message) + " (" + std::to_string(characters) + "번째 글자)";
    }

    Status failure() const { return Status::failure(ErrorKind::BadInput, message_); }

    // ---- lexer ----

    void advance()
    {
        // After a failure every token is End, which ends every parse loop and sends callers to
        // their failure path.
        if (failed_) {
            token_.kind = TokenKind::End;
            return;
        }
        while (pos_ < text_.size() && isBlankChar(text_[pos_])) {
            ++pos_;
        }
        // Resetting the whole token keeps fields of the previous token out of this one.
        token_ = Token{};
        token_.position = pos_;
        if (pos_ >= text_.size()) {
            token_.kind = TokenKind::End;
            return;
        }
        const char c = text_[pos_];
        if (isLetter(c)) {
            lexName();
        } else if (isDigit(c) || (c == '.' && pos_ + 1 < text_.size() && isDigit(text_[pos_ + 1]))) {
            lexNumber();
        } else if (c == '"' || c == '\'' || c == '[') {
            // Text opens with a double quote, a single quote or "[", and closes with the same
            // quote or "]".
            lexText(c == '[' ? ']' : c);
        } else if (c == '.') {
            lexDotWord();
        } else if (c == '(' || c == ')' || c == ',') {
            token_.kind = c == '(' ? TokenKind::Open : (c == ')' ? TokenKind::Close : TokenKind::Comma);
            token_.spelling = text_.substr(pos_++, 1);
        } else {
            lexOperator();
        }
    }

    // Whether a name is a field or a function is decided later by parsePrimary, from whether "("
    // follows it.
    void lexName()
    {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && (isLetter(text_[pos_]) || isDigit(text_[pos_]))) {
            ++pos_;
        }
        token_.kind = TokenKind::Name;
        token_.spelling = text_.substr(start, pos_ - start);
        // A "->" right after a name is refused here, before the name is used.
        if (text_.substr(pos_, 2) == "->") {
            fail(pos_, "별칭(->)은 쓸 수 없습니다");
        }
    }

    void lexNumber()
    {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && isDigit(text_[pos_])) {
            ++pos_;
        }
        // A fraction is taken only when a digit follows the point; decimals counts its digits, so
        // "12.50" gives 2 and "12" gives 0.
        if (pos_ + 1 < text_.size() && text_[pos_] == '.' && isDigit(text_[pos_ + 1])) {
            const std::size_t point = pos_++;
            while (pos_ < text_.size() && isDigit(text_[pos_])) {
                ++pos_;
            }
            token_.decimals = static_cast<int>(pos_ - point - 1);
        }
        token_.kind = TokenKind::Number;
        token_.spelling = text_.substr(start, pos_ - start);
        // from_chars must consume the whole spelling; a value beyond double's range reports an
        // error at the number's start.
        const auto [end, error] =
            std::from_chars(token_.spelling.data(), token_.spelling.data() + token_.spelling.size(), token_.number);
        if (error != std::errc() || end != token_.spelling.data() + token_.spelling.size()) {
            fail(start, "숫자가 너무 큽니다: " + std::string(token_.spelling));
        }
    }

    void lexText(char closing)
    {
        const std::size_t start = pos_;
        // There is no escape: the literal ends at the first closing character, so it cannot
        // contain its own delimiter.
        const std::size_t end = text_.find(closing, start + 1);
        if (end == std::string_view::npos) {
            fail(start, closing == ']' ? "대괄호 문자열이 닫히지 않았습니다 (']'가 없습니다)"
                                       : std::string("따옴표가 닫히지 않았습니다 (") + closing + "가 없습니다)");
            return;
        }
        token_.kind = TokenKind::Text;
        token_.spelling = text_.substr(start, end + 1 - start);
        // The bytes between the delimiters are converted from UTF-8 to code page 949, the form
        // makeTextLiteral takes.
        token_.text = cp949::fromUtf8(text_.substr(start + 1, end - start - 1));
        pos_ = end + 1;
    }

    void lexDotWord()
    {
        const std::size_t start = pos_;
        // The word runs to the next point and is matched case-insensitively against dotWords, so
        // ".and." equals ".AND."; no closing point or an unknown word is an error.
        const std::size_t close = text_.find('.', start + 1);
        if (close != std::string_view::npos) {
            const std::string_view word = text_.substr(start + 1, close - start - 1);
            for (const DotWord& dot : dotWords) {
                if (word.size() == std::char_traits<char>::length(dot.word)
                    && strncasecmp(word.data(), dot.word, word.size()) == 0) {
                    token_.kind = dot.kind;
                    token_.op = dot.op;
                    token_.isNot = dot.kind == TokenKind::Operator && dot.value;
                    token_.logical = dot.value;
                    token_.spelling = text_.substr(start, close + 1 - start);
                    pos_ = close + 1;
                    return;
                }
            }
        }
        // For the message, the quoted text extends over the letters that follow the point.
        std::size_t end = start + 1;
        while (end < text_.size() && isLetter(text_[end])) {
            ++end;
        }
        fail(start, "알 수 없는 연산자입니다: " + std::string(text_.substr(start, end + 1 - start)));
    }

    void lexOperator()
    {
        // operatorSpellings is tried in order, so two-byte spellings such as "<=" win over their
        // one-byte prefixes.
        for (const OperatorSpelling& spelling : operatorSpellings) {
            const std::string_view s = spelling.spelling;
            if (text_.substr(pos_, s.size()) == s) {
                token_.kind = TokenKind::Operator;
                token_.op = spelling.op;
                token_.isNot = spelling.isNot;
                token_.spelling = text_.substr(pos_, s.size());
                pos_ += s.size();
                return;
            }
        }
        // Show the whole character, even a multi-byte UTF-8 one.
        std::size_t end = pos_ + 1;
        // Skips UTF-8 continuation bytes so the message quotes a whole character, not a broken
        // byte.
        while (end < text_.size() && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) {
            ++end;
        }
        fail(pos_, "알 수 없는 글자입니다: " + std::string(text_.substr(pos_, end - pos_)));
    }

    // ---- grammar, loosest binding first ----

    bool isOperator(BinaryOp op) const { return token_.kind == TokenKind::Operator && !token_.isNot && token_.op == op; }

    // Each binary level loops instead of recursing, so a .OR. b .OR. c associates to the left and
    // adds no nesting; the growing depth of such chains is caught by checked() instead.
    NodePtr parseOr()
    {
        NodePtr left = parseAnd();
        while (left && isOperator(BinaryOp::Or)) {
            left = binary(std::move(left), &Parser::parseAnd);
        }
        return left;
    }

    NodePtr parseAnd()
    {
        NodePtr left = parseNot();
        while (left && isOperator(BinaryOp::And)) {
            left = binary(std::move(left), &Parser::parseNot);
        }
        return left;
    }

    // NOT binds looser than relations, so .NOT. a = b negates the comparison; stacked NOTs recurse
    // through nested(), so long runs of them hit the depth limit.
    NodePtr parseNot()
    {
        if (token_.kind == TokenKind::Operator && token_.isNot) {
            // The token is copied because advance() overwrites token_, and its position and
            // spelling are needed for later messages.
            const Token notToken = token_;
            advance();
            NodePtr operand = nested(&Parser::parseNot, notToken.position);
            if (!operand) {
                return nullptr;
            }
            if (operand->type != ValueType::Logical) {
                fail(notToken.position, std::string(notToken.spelling) + " 뒤에는 논리값이 와야 합니다");
                return nullptr;
            }
            return checked(makeNot(std::move(operand)), notToken.position);
        }
        return parseRelation();
    }

    // Relies on the BinaryOp order: every operator from Equal through Contains is a relation.
    static bool isRelation(const Token& token)
    {
        return token.kind == TokenKind::Operator && !token.isNot && token.op >= BinaryOp::Equal
               && token.op <= BinaryOp::Contains;
    }

    // Relations are left-associative like the other levels; a = b = c parses as (a = b) = c and is
    // then judged by binaryResultType.
    NodePtr parseRelation()
    {
        NodePtr left = parseSum();
        while (left && isRelation(token_)) {
            left = binary(std::move(left), &Parser::parseSum);
        }
        return left;
    }

    NodePtr parseSum()
    {
        NodePtr left = parseProduct();
        while (left && (isOperator(BinaryOp::Add) || isOperator(BinaryOp::Subtract))) {
            left = binary(std::move(left), &Parser::parseProduct);
        }
        return left;
    }

    NodePtr parseProduct()
    {
        NodePtr left = parseUnary();
        while (left && (isOperator(BinaryOp::Multiply) || isOperator(BinaryOp::Divide))) {
            left = binary(std::move(left), &Parser::parseUnary);
        }
        return left;
    }

    // Signs bind tighter than * and /, so -2*3 is (-2)*3; a "+" sign only checks that its operand
    // is Numeric and returns that operand unchanged.
    NodePtr parseUnary()
    {
        if (isOperator(BinaryOp::Subtract) || isOperator(BinaryOp::Add)) {
            const Token sign = token_;
            advance();
            NodePtr operand = nested(&Parser::parseUnary, sign.position);
            if (!operand) {
                return nullptr;
            }
            if (operand->type != ValueType::Numeric) {
                fail(sign.position, "부호 " + std::string(sign.spelling) + " 뒤에는 숫자가 와야 합니다");
                return nullptr;
            }
            return sign.op == BinaryOp::Subtract ? checked(makeNegate(std::move(operand)), sign.position)
                                                 : std::move(operand);
        }
        return parsePrimary();
    }

    // The operator at the current token, its right operand read by next, both checked.
    NodePtr binary(NodePtr left, NodePtr (Parser::*next)())
    {
        // Copied before advance() replaces token_, for its op and its position in messages.
        const Token op = token_;
        advance();
        NodePtr right = (this->*next)();
        if (!right) {
            return nullptr;
        }
        // Type rules live in binaryResultType; a mismatch names both operand types and the
        // operator's spelling.
        if (!binaryResultType(op.op, left->type, right->type)) {
            fail(op.position, "형식이 맞지 않습니다: " + std::string(typeName(left->type)) + " "
                                  + spellingOf(op.op) + " " + typeName(right->type));
            return nullptr;
        }
        // makeBinary may add a work-buffer slot through slotCount_.
        return checked(makeBinary(op.op, std::move(left), std::move(right), slotCount_), op.position);
    }

    // Reads a nested part (parentheses, arguments, prefix operators) within the depth limit,
    // so that text such as thousands of "(" cannot exhaust the stack.
    NodePtr nested(NodePtr (Parser::*parse)(), std::size_t position)
    {
        // nesting_ counts the nested parse calls now active, and is restored after the call
        // whether it succeeds or not.
        if (nesting_ >= maxDepth) {
            fail(position, "식이 너무 깊게 중첩되었습니다");
            return nullptr;
        }
        ++nesting_;
        NodePtr node = (this->*parse)();
        --nesting_;
        return node;
    }

    // Takes the ")" that closes the "(" at openPosition, or reports that it is missing.
    bool closed(std::size_t openPosition)
    {
        // On End the error points back at the unmatched "(", otherwise at the token found in place
        // of ")".
        if (token_.kind == TokenKind::Close) {
            advance();
            return true;
        }
        if (token_.kind == TokenKind::End) {
            fail(openPosition, "닫는 괄호가 없습니다");
        } else {
            fail(token_.position, "닫는 괄호가 와야 할 자리에 '" + std::string(token_.spelling) + "'가 있습니다");
        }
        return false;
    }

    NodePtr checked(NodePtr node, std::size_t position)
    {
        // depth is the tree height kept by the node factories, so this catches deep trees built by
        // loops, such as thousands of terms joined by "+", which nested() never sees.
        if (node && node->depth > maxDepth) {
            fail(position, "식이 너무 깊게 중첩되었습니다");
            return nullptr;
        }
        return node;
    }

    NodePtr parsePrimary()
    {
        // Copied because advance() overwrites token_ before the Name case uses the spelling and
        // position.
        const Token token = token_;
        switch (token.kind) {
        case TokenKind::Number:
            advance();
            return makeNumberLiteral(token.number, token.decimals);
        case TokenKind::Text:
            advance();
            return makeTextLiteral(token.text);
        case TokenKind::Logical:
            advance();
            return makeLogicalLiteral(token.logical);
        case TokenKind::Name:
            advance();
            // Once the name is taken, a following "(" makes it a function call; anything else
            // means it must name a field.
            return token_.kind == TokenKind::Open ? parseCall(token) : fieldNamed(token);
        case TokenKind::Open: {
            advance();
            NodePtr inner = nested(&Parser::parseOr, token.position);
            // The inner node is returned only when the matching ")" is consumed.
            return inner && closed(token.position) ? std::move(inner) : nullptr;
        }
        case TokenKind::End:
            fail(token.position, "값이 빠졌습니다 (식이 중간에 끝났습니다)");
            return nullptr;
        default:
            fail(token.position, "값이 와야 할 자리에 '" + std::string(token.spelling) + "'가 있습니다");
            return nullptr;
        }
    }

    NodePtr fieldNamed(const Token& name)
    {
        // Fields lie one after another from byte 1, byte 0 being the deletion flag; each field's
        // offset is the sum of the widths before it, with a negative width counting as 0.
        std::size_t offset = 1;   // after the deletion flag
        for (const FieldDef& field : fields_) {
            // Names match without regard to ASCII case, and the first matching field wins.
            if (field.name.size() == name.spelling.size()
                && strncasecmp(field.name.data(), name.spelling.data(), field.name.size()) == 0) {
                // Widens the record span read by the expression to cover this field's bytes.
                reads(offset, offset + static_cast<std::size_t>(std::max(field.width, 0)));
                // A memo field gets a node with its own buffer, so makeMemoField may grow
                // slotCount_.
                return field.type == FieldType::Memo ? makeMemoField(offset, slotCount_) : makeField(field, offset);
            }
            offset += static_cast<std::size_t>(std::max(field.width, 0));
        }
        fail(name.position, "알 수 없는 필드입니다: " + std::string(name.spelling));
        return nullptr;
    }

    NodePtr parseCall(const Token& name)
    {
        // An unknown function name fails before its argument list is read.
        const FunctionSpec* spec = findFunction(name.spelling);
        if (!spec) {
            fail(name.position, "알 수 없는 함수입니다: " + std::string(name.spelling));
            return nullptr;
        }
        // A function that reads the deletion flag widens the read span to include byte 0.
        if (readsDeletionFlag(*spec))
            reads(0, 1);
        // token_ is the "(" here; its position is kept for a missing ")" message.
        const std::size_t open = token_.position;
        advance();
        std::vector<NodePtr> arguments;
        std::vector<std::size_t> positions;
        if (token_.kind != TokenKind::Close) {
            while (true) {
                positions.push_back(token_.position);
                // Each argument is a full expression read within the depth limit; its start
                // position was kept above for an argument type message.
                NodePtr argument = nested(&Parser::parseOr, name.position);
                if (!argument) {
                    return nullptr;
                }
                arguments.push_back(std::move(argument));
                if (token_.kind != TokenKind::Comma) {
                    break;
                }
                advance();
            }
        }
        if (!closed(open)) {
            return nullptr;
        }
        const std::string upperName = upperAscii(name.spelling);
        // argumentTypes has one type letter per allowed argument, so its length is the maximum
        // count and requiredArguments the minimum; with 2 required and "CNN" the message asks for
        // 2~3 arguments.
        const auto allowed = static_cast<int>(std::char_traits<char>::length(spec->argumentTypes));
        const auto given = static_cast<int>(arguments.size());
        if (given < spec->requiredArguments || given > allowed) {
            const std::string count = spec->requiredArguments == allowed
                                          ? std::to_string(allowed) + "개"
                                          : std::to_string(spec->requiredArguments) + "~" + std::to_string(allowed) + "개";
            fail(name.position, "인수의 개수가 맞지 않습니다: " + upperName + "에는 인수가 " + count + " 필요합니다");
            return nullptr;
        }
        for (int i = 0; i < given; ++i) {
            const char expected = spec->argumentTypes[i];
            const ValueType actual = arguments[static_cast<std::size_t>(i)]->type;
            // C, N, L and D demand that type; any other letter accepts whatever type the argument
            // has.
            const ValueType wanted = expected == 'C'   ? ValueType::Character
                                     : expected == 'N' ? ValueType::Numeric
                                     : expected == 'L' ? ValueType::Logical
                                     : expected == 'D' ? ValueType::Date
                                                       : actual;
            if (actual != wanted) {
                fail(positions[static_cast<std::size_t>(i)],
                     "인수의 형식이 맞지 않습니다: " + upperName + "의 " + std::to_string(i + 1) + "번째 인수는 "
                         + mustBe(wanted) + " 합니다");
                return nullptr;
            }
        }
        // The second and third IIF arguments must share a type so that the call has a single
        // result type.
        if (upperName == "IIF" && arguments[1]->type != arguments[2]->type) {
            fail(positions[2], "인수의 형식이 맞지 않습니다: IIF의 두 값은 형식이 같아야 합니다");
            return nullptr;
        }
        return checked(makeCall(*spec, std::move(arguments), slotCount_), name.position);
    }

    std::string_view text_;
    const FieldList& fields_;
    std::size_t pos_ = 0;
    Token token_;
    int nesting_ = 0;
    int slotCount_ = 0;
    // readFrom_ starts at SIZE_MAX so the first reads() call sets it.
    std::size_t readFrom_ = SIZE_MAX;   // the record bytes read so far
    std::size_t readTo_ = 0;

    // Merges [from, to) into the span, so gaps between the fields read are included in it.
    void reads(std::size_t from, std::size_t to)
    {
        readFrom_ = std::min(readFrom_, from);
        readTo_ = std::max(readTo_, to);
    }
    bool failed_ = false;
    std::string message_;
};

} // namespace

// Each call builds a fresh Parser, so no state carries from one expression to the next.
Result<Compiled> parseExpression(std::string_view utf8Text, const FieldList& fields)
{
    return Parser(utf8Text, fields).run();
}

} // namespace xb::expr_detail
