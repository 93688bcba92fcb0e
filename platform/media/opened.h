#pragma once

#include <optional>
#include <string>
#include <utility>

// The outcome of opening something (a disk, an image, a library's view of
// it): what was opened, or one line that says why not, with the system's
// errno where there is one. UdisksOpen (udisks/udisks_open.h) has the same
// shape for the disk service's descriptor.
template <class T>
class Opened {
public:
    static Opened opened(T value) {
        Opened result;
        result.value_.emplace(std::move(value));
        return result;
    }
    static Opened refused(std::string reason, int error = 0) {
        Opened result;
        result.reason_ = std::move(reason);
        result.error_ = error;
        return result;
    }

    explicit operator bool() const { return value_.has_value(); }
    T& value() { return *value_; }
    // Hands what was opened over to the caller.
    T release() { return std::move(*value_); }
    // Why it was not opened; empty when it was.
    const std::string& reason() const { return reason_; }
    // The errno behind the refusal, or 0.
    int error() const { return error_; }

private:
    Opened() = default;

    std::optional<T> value_;
    std::string reason_;
    int error_ = 0;
};
