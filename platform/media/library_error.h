#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The image libraries (libewf, libqcow, libvmdk, libvhdi) report a failure as
// an error object holding a backtrace, innermost cause first, one
// "function_name: what happened." line per level. condenseLibraryError turns
// that into one line a user can act on: the innermost cause, without the
// function names, the trailing full stop and line breaks; "" for no text.
[[nodiscard]] std::string condenseLibraryError(std::string_view backtrace);

// Owns one library error object: pass out() as the library's error argument,
// then text() gives the condensed reason. Print and Free are the library's
// libX_error_backtrace_sprint and libX_error_free.
template <typename Error, int (*Print)(Error*, char*, std::size_t), void (*Free)(Error**)>
class LibraryError {
public:
    LibraryError() = default;
    ~LibraryError() { clear(); }
    LibraryError(const LibraryError&) = delete;
    LibraryError& operator=(const LibraryError&) = delete;

    // The error argument of a library call; an earlier error is dropped.
    Error** out() {
        clear();
        return &error_;
    }

    // The condensed reason, or fallback when the library gave none.
    [[nodiscard]] std::string text(std::string_view fallback = "the library gave no reason") const {
        if (error_ != nullptr) {
            // A backtrace too long for the buffer fails, yet leaves the lines
            // that fitted, the innermost first: enough for the reason.
            char buffer[8192] = {};
            Print(error_, buffer, sizeof buffer - 1);
            std::string condensed = condenseLibraryError(buffer);
            if (!condensed.empty()) return condensed;
        }
        return std::string(fallback);
    }

private:
    void clear() {
        if (error_ != nullptr) Free(&error_);
        error_ = nullptr;
    }

    Error* error_ = nullptr;
};
