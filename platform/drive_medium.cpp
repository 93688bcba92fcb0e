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

// Refused for what it is, when that is neither a regular file nor a block device.
Failure<SystemError> noDisk(mode_t mode) {
    return {"it is " + kindOfNonRegularMode(mode) + ", not a disk or a disk image", SystemError{}};
}

// The descriptor of path, read-only; through privilegedOpen when the node
// refuses this user.
Result<UniqueFd, SystemError> openReadOnly(const std::string& path,
                                           const PrivilegedOpen& privilegedOpen) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0) return UniqueFd(fd);
    const int error = errno;
    // Only a disk's node is worth asking for: the disk service knows no file.
    struct stat st {};
    const bool blockDevice = ::stat(path.c_str(), &st) == 0 && S_ISBLK(st.st_mode);
    if ((error != EACCES && error != EPERM) || !blockDevice || !privilegedOpen) {
        return systemFailure(error);
    }
    Result<UniqueFd, UdisksRefusal> granted = privilegedOpen(path);
    if (!granted) {
        return Failure{systemMessage(error) + "; " + granted.reason(), SystemError{error}};
    }
    return std::move(granted).value();
}

}  // namespace

Result<FileIdentity, SystemError> identityOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return systemFailure(errno);
    return identityFrom(st);
}

Result<DriveMedium, SystemError> openDriveMedium(const std::string& path,
                                                 const PrivilegedOpen& privilegedOpen) {
    // What is no disk is not even opened: opening a device can act on it,
    // and a socket cannot be opened at all.
    struct stat named {};
    if (::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode) && !S_ISBLK(named.st_mode)) {
        return noDisk(named.st_mode);
    }
    Result<UniqueFd, SystemError> opened = openReadOnly(path, privilegedOpen);
    if (!opened) return opened.failure();
    UniqueFd fd = std::move(opened).value();

    struct stat st {};
    if (fstat(fd.get(), &st) != 0) return systemFailure(errno);
    if (!S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode)) return noDisk(st.st_mode);
    const FileIdentity identity = identityFrom(st);

    // Only image files can be containers; a disk is read as it is.
    if (S_ISREG(st.st_mode)) {
        const auto ends = readImageEnds(fd.get());
        if (!ends) return ends.failure();
        const ImageFormat format = detectImageFormat(ends->head, ends->tail);
        if (format != ImageFormat::Raw) {
            fd.reset();
            auto container = openContainer(format, path);
            if (!container) {
                return Failure{imageNamed(format) + " that cannot be read: " + container.reason(),
                               SystemError{}};
            }
            return DriveMedium{std::move(container).value(), identity};
        }
    }
    auto raw = RawMedium::adopt(fd.release());
    // Its size could not be learnt: no want of rights, so no errno to act on.
    if (!raw) return Failure{raw.reason(), SystemError{}};
    return DriveMedium{std::move(raw).value(), identity};
}
