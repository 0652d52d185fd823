// Errors as values for the table engine: a Status says ok or carries a kind and a
// message; a Result<T> holds a value or such a failure. Nothing in the engine throws
// or aborts on bad files or bad input.
//
// The kind says what the caller can do about it, so windows word their messages by
// it: Busy (another seat holds the record or file: try again later), Damaged (a file
// fails its checks: the system check repairs it), IO (the operating system refused a
// read or write), BadInput (a malformed expression, a value that cannot be stored, a
// misuse), NotFound (no such table, field, tag or record). The message is Korean and
// says what happened; the engine sets the kind where it knows it.
//
// Both are [[nodiscard]]: a result is handled (reported, returned up or acted on) or
// dropped on purpose, in one way everywhere, with the reason beside it:
//
//     std::ignore = removeFile(temp);   // a private name nobody opens
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <utility>

namespace xb {

enum class ErrorKind { None, Busy, Damaged, IO, BadInput, NotFound };

class [[nodiscard]] Status {
public:
    Status() = default;
    static Status failure(ErrorKind kind, std::string message)
    {
        Status s;
        s.kind_ = kind == ErrorKind::None ? ErrorKind::IO : kind;
        s.message_ = std::move(message);
        return s;
    }
    bool ok() const { return kind_ == ErrorKind::None; }
    explicit operator bool() const { return ok(); }
    ErrorKind kind() const { return kind_; }
    const std::string& message() const { return message_; }

private:
    ErrorKind kind_ = ErrorKind::None;
    std::string message_;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Status failure) : status_(std::move(failure)) {}
    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    T& value() { return *value_; }
    const T& value() const { return *value_; }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    ErrorKind kind() const { return status_.kind(); }
    const std::string& message() const { return status_.message(); }
    const Status& status() const { return status_; }

private:
    std::optional<T> value_;
    Status status_;
};

} // namespace xb
