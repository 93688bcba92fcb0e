#include "platform/drive_medium.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <system_error>

#include "platform/media/companion_file.h"
#include "platform/media/image_format.h"
#include "platform/media/open_container.h"
#include "platform/media/raw_medium.h"
#include "platform/udisks/udisks_open.h"

namespace {

std::string systemMessage(int error) {
    return std::generic_category().message(error);
}

// "an EWF image", "a QCOW2 image", ...: the format as a message names it.
std::string imageNamed(ImageFormat format) {
    std::string name(imageFormatName(format));
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return (format == ImageFormat::Ewf ? "an " : "a ") + name + " image";
}

FileIdentity identityFrom(const struct stat& st) {
    if (S_ISBLK(st.st_mode)) return {true, st.st_rdev, 0};
    return {false, st.st_dev, st.st_ino};
}

// The descriptor of path, read-only; through privilegedOpen when the node
// refuses this user.
Opened<int> openReadOnly(const std::string& path, const PrivilegedOpen& privilegedOpen) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0) return Opened<int>::opened(fd);
    const int error = errno;
    // Only a disk's node is worth asking for: the disk service knows no file.
    struct stat st {};
    const bool blockDevice = ::stat(path.c_str(), &st) == 0 && S_ISBLK(st.st_mode);
    if ((error != EACCES && error != EPERM) || !blockDevice || !privilegedOpen) {
        return Opened<int>::refused(systemMessage(error), error);
    }
    UdisksOpen granted = privilegedOpen(path);
    if (!granted)
        return Opened<int>::refused(systemMessage(error) + "; " + granted.reason(), error);
    return Opened<int>::opened(granted.release());
}

}  // namespace

std::optional<FileIdentity> identityOf(const std::string& path, std::string& whyNot) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        whyNot = systemMessage(errno);
        return std::nullopt;
    }
    return identityFrom(st);
}

Opened<DriveMedium> openDriveMedium(const std::string& path, const PrivilegedOpen& privilegedOpen) {
    using Result = Opened<DriveMedium>;
    // What is no disk is not even opened: opening a device can act on it,
    // and a socket cannot be opened at all.
    struct stat named {};
    if (::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode) && !S_ISBLK(named.st_mode)) {
        return Result::refused("it is " + kindOfNonRegularMode(named.st_mode) +
                               ", not a disk or a disk image");
    }
    Opened<int> opened = openReadOnly(path, privilegedOpen);
    if (!opened) return Result::refused(opened.reason(), opened.error());
    const int fd = opened.release();

    struct stat st {};
    if (fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return Result::refused(systemMessage(error), error);
    }
    if (!S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode)) {
        ::close(fd);
        return Result::refused("it is " + kindOfNonRegularMode(st.st_mode) +
                               ", not a disk or a disk image");
    }
    const FileIdentity identity = identityFrom(st);

    // Only image files can be containers; a disk is read as it is.
    if (S_ISREG(st.st_mode)) {
        std::string unread;
        const auto ends = readImageEnds(fd, unread);
        if (!ends) {
            const int error = errno;
            ::close(fd);
            return Result::refused(unread, error);
        }
        const ImageFormat format = detectImageFormat(ends->head, ends->tail);
        if (format != ImageFormat::Raw) {
            ::close(fd);
            auto container = openContainer(format, path);
            if (!container) {
                return Result::refused(imageNamed(format) +
                                       " that cannot be read: " + container.reason());
            }
            return Result::opened(DriveMedium{container.release(), identity});
        }
    }
    std::string unusable;
    std::unique_ptr<Medium> raw = RawMedium::adopt(fd, unusable);
    if (!raw) return Result::refused(unusable);
    return Result::opened(DriveMedium{std::move(raw), identity});
}
