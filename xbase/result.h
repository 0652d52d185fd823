// Errors as values for the table engine: a Status says ok or carries a message;
// a Result<T> holds a value or such a message. Nothing in the engine throws or
// aborts on bad files or bad input.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace xb {

// What a failure means to the caller: another seat holds it (Busy), a file fails its
// checks (Damaged), the system refused a read or write (IO), a malformed or unfit
// input (BadInput), no such table, field, tag or record (NotFound).
enum class ErrorKind { None, Busy, Damaged, IO, BadInput, NotFound };

class Status {
public:
    Status() = default;
    static Status failure(ErrorKind kind, std::string message)
    {
        Status s;
        s.kind_ = kind == ErrorKind::None ? ErrorKind::IO : kind;
        s.message_ = std::move(message);
        return s;
    }
    static Status failure(std::string message) { return failure(ErrorKind::IO, std::move(message)); }
    bool ok() const { return kind_ == ErrorKind::None; }
    explicit operator bool() const { return ok(); }
    ErrorKind kind() const { return kind_; }
    const std::string& message() const { return message_; }

private:
    ErrorKind kind_ = ErrorKind::None;
    std::string message_;
};

template <class T>
class Result {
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
