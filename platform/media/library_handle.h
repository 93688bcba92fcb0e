#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/result/result.h"

// One object of an image library (a libewf handle, a libqcow file, ...),
// owned: made by the library's initialize call, closed and freed when it
// goes. Library names the library's calls for that object:
//
//   using Object = libqcow_file_t;
//   using Error = LibraryError<...>;                              // library_error.h
//   static constexpr auto initialize = libqcow_file_initialize;  // (Object**, error**)
//   static constexpr auto close = libqcow_file_close;            // (Object*, error**)
//   static constexpr auto free = libqcow_file_free;              // (Object**, error**)
//   static constexpr auto readAt = libqcow_file_read_buffer_at_offset;
template <class Library>
class LibraryHandle {
public:
    using Object = typename Library::Object;
    using Error = typename Library::Error;

    LibraryHandle() = default;

    // A new object, or the library's reason when it cannot make one.
    [[nodiscard]] static Result<LibraryHandle> make() {
        Error error;
        Object* raw = nullptr;
        if (Library::initialize(&raw, error.out()) != 1) return Failure{error.text()};
        LibraryHandle handle;
        handle.object_.reset(raw);
        return handle;
    }

    Object* get() const { return object_.get(); }
    explicit operator bool() const { return object_ != nullptr; }
    void reset() { object_.reset(); }

    // Reads length bytes of the disk at offset; refused with the library's
    // reason when it fails, or endsEarly when the disk ends first.
    [[nodiscard]] Result<void> readAt(std::uint64_t offset, std::uint8_t* buffer,
                                      std::size_t length, std::string_view endsEarly) const {
        Error error;
        const ssize_t got = Library::readAt(object_.get(), buffer, length,
                                            static_cast<off64_t>(offset), error.out());
        if (got < 0) return Failure{error.text()};
        if (static_cast<std::size_t>(got) != length) return Failure{std::string(endsEarly)};
        return {};
    }

private:
    struct Release {
        void operator()(Object* object) const {
            Error error;
            Library::close(object, error.out());
            Library::free(&object, error.out());
        }
    };

    std::unique_ptr<Object, Release> object_;
};
