#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>

// What every operation that can fail answers: its value, or why not. The
// reason is one line for a person, naming what failed; a caller that must act
// on the kind of failure (a refusal for want of rights, a read past the end)
// gets it typed beside the reason, never by reading the reason back.
//
//   Result<FindPattern> parsed = parseHexPattern(text);
//   if (!parsed) return Failure{parsed.reason()};
//   Result<UniqueFd, UdisksRefusal> fd = ...;  fd.kind() == UdisksRefusal::Denied
//
// The Win32-shaped DeviceApi keeps its documented 0/1 and last error instead.

// The kind of a failure that has no kinds to tell apart.
struct NoKind {
    friend bool operator==(NoKind, NoKind) = default;
};

// The system's error number behind a failed call (errno, or GetLastError on
// Windows); 0 when none was given.
struct SystemError {
    int code = 0;
    friend bool operator==(SystemError, SystemError) = default;
};

// The system's words for a failed call's error number.
inline std::string systemMessage(int code) {
    return std::generic_category().message(code);
}

// A failure on its way into a Result of any value type.
template <class Kind = NoKind>
struct Failure {
    std::string reason;
    Kind kind{};
};
Failure(std::string)->Failure<NoKind>;
Failure(const char*)->Failure<NoKind>;
template <class Kind>
Failure(std::string, Kind) -> Failure<Kind>;
template <class Kind>
Failure(const char*, Kind) -> Failure<Kind>;

// A failed system call: the system's words for its error number, and the number.
inline Failure<SystemError> systemFailure(int code) {
    return {systemMessage(code), SystemError{code}};
}

template <class T, class Kind = NoKind>
class [[nodiscard]] Result {
public:
    // A success holding value.
    Result(T value)
        : value_(std::move(value)) {}  // NOLINT: implicit, so `return value;` reads plainly
    // A failure, with its reason and kind.
    Result(Failure<Kind> failure)  // NOLINT: implicit, so `return Failure{...};` reads plainly
        : reason_(std::move(failure.reason)), kind_(failure.kind) {}

    [[nodiscard]] bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }

    // The value; only of a success.
    T& value() & { return assert(ok()), *value_; }
    const T& value() const& { return assert(ok()), *value_; }
    T&& value() && { return assert(ok()), std::move(*value_); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    // Why it failed, in one line; empty for a success.
    [[nodiscard]] const std::string& reason() const { return reason_; }
    // The kind of failure; Kind{} for a success.
    [[nodiscard]] const Kind& kind() const { return kind_; }
    // The failure, to pass on as another Result's.
    [[nodiscard]] Failure<Kind> failure() const { return {reason_, kind_}; }

private:
    std::optional<T> value_;
    std::string reason_;
    Kind kind_{};
};

// The answer of an operation that gives back nothing but whether it worked.
template <class Kind>
class [[nodiscard]] Result<void, Kind> {
public:
    Result() = default;            // a success
    Result(Failure<Kind> failure)  // NOLINT: implicit, as above
        : failed_(true), reason_(std::move(failure.reason)), kind_(failure.kind) {}

    [[nodiscard]] bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    [[nodiscard]] const std::string& reason() const { return reason_; }
    [[nodiscard]] const Kind& kind() const { return kind_; }
    [[nodiscard]] Failure<Kind> failure() const { return {reason_, kind_}; }

private:
    bool failed_ = false;
    std::string reason_;
    Kind kind_{};
};
