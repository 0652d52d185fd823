// Errors as values for the table engine: a Status says ok or carries a message;
// a Result<T> holds a value or such a message. Nothing in the engine throws or
// aborts on bad files or bad input.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace xb {

class Status {
public:
    Status() = default;
    static Status failure(std::string message) { Status s; s.message_ = std::move(message); s.failed_ = true; return s; }
    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& message() const { return message_; }

private:
    bool failed_ = false;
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
    const std::string& message() const { return status_.message(); }
    const Status& status() const { return status_; }

private:
    std::optional<T> value_;
    Status status_;
};

} // namespace xb
