#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/media/companion_file.h"
#include "platform/media/container_openers.h"
#include "platform/media/image_format.h"
#include "platform/result/result.h"

// A disk image read through the images it stands on: a QCOW2 overlay through
// its backing files, a VMDK child disk through its parent disks. One
// algorithm for both; Chain names a library's part in it:
//
//   using Handle = LibraryHandle<...>;          // library_handle.h
//   static constexpr ImageFormat kFormat;       // the only format a parent may have
//   static constexpr const char* kParent;       // "backing file", "parent disk"
//   static constexpr const char* kParents;      // "backing files", "parent disks"
//   static Result<void> openImage(Handle&, const std::string& path);  // refused with the reason
//   static constexpr auto parentNameSize, parentName, setParent;   // the library's calls
//   static constexpr const char* kOtherFormat;  // why a parent of another format is refused
template <class Chain>
class ImageChain {
public:
    using Handle = typename Chain::Handle;

    // A chain longer than this is taken for a loop.
    static constexpr std::size_t kMaxLength = 32;

    ImageChain() = default;
    ~ImageChain() { release(handles_); }
    ImageChain(const ImageChain&) = delete;
    ImageChain& operator=(const ImageChain&) = delete;

    // Opens path and, behind it, its parents, each told to read through the
    // next; refused with the reason, holding nothing.
    [[nodiscard]] Result<void> openWithParents(const std::string& path) {
        Result<void> opened = openFrom(path);
        if (!opened) release(handles_);
        return opened;
    }

    // The image read: path itself.
    const Handle& front() const { return handles_.front(); }
    // The images, path first, handed over; the chain holds nothing after.
    std::vector<Handle> take() { return std::exchange(handles_, {}); }

    // Closes a child before its parent.
    static void release(std::vector<Handle>& handles) {
        for (Handle& handle : handles) handle.reset();
    }

private:
    Result<void> openFrom(const std::string& path) {
        std::error_code ignored;
        const std::string identity = std::filesystem::weakly_canonical(path, ignored).string();
        if (handles_.size() >= kMaxLength || !seen_.insert(identity).second) {
            return Failure{std::string("its chain of ") + Chain::kParents +
                           " loops or is longer than " + std::to_string(kMaxLength)};
        }
        Result<Handle> made = Handle::make();
        if (!made) return made.failure();
        Handle handle = std::move(made).value();
        if (Result<void> opened = Chain::openImage(handle, path); !opened) return opened;

        typename Handle::Error error;
        std::size_t nameSize = 0;
        const int hasParent = Chain::parentNameSize(handle.get(), &nameSize, error.out());
        if (hasParent < 0) return Failure{error.text()};
        std::string parent;
        if (hasParent == 1 && nameSize > 1) {
            std::vector<std::uint8_t> name(nameSize);
            if (Chain::parentName(handle.get(), name.data(), name.size(), error.out()) != 1) {
                return Failure{error.text()};
            }
            parent = siblingPath(path, reinterpret_cast<const char*>(name.data()));
        }
        handles_.push_back(std::move(handle));
        if (parent.empty()) return {};

        // A FIFO or a device would hold the library's open: refused before it.
        if (auto allowed = companionAllowed(Chain::kParent, parent); !allowed) return allowed;
        const std::string named = std::string("its ") + Chain::kParent + " " + parent;
        const auto format = detectImageFile(parent);
        if (!format) return Failure{named + " cannot be read: " + format.reason()};
        if (*format != Chain::kFormat) {
            return Failure{named + " is a " + std::string(imageFormatName(*format)) + " image, " +
                           Chain::kOtherFormat};
        }
        const std::size_t child = handles_.size() - 1;
        if (Result<void> parentOpened = openFrom(parent); !parentOpened) {
            return Failure{named + ": " + parentOpened.reason()};
        }
        if (Chain::setParent(handles_[child].get(), handles_[child + 1].get(), error.out()) != 1) {
            return Failure{error.text()};
        }
        return {};
    }

    std::vector<Handle> handles_;
    std::set<std::string> seen_;
};
