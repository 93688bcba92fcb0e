#include "platform/drive_medium.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <system_error>

#include "platform/media/image_format.h"
#include "platform/media/open_container.h"
#include "platform/media/raw_medium.h"

namespace {

std::string systemMessage(int error) {
    return std::generic_category().message(error);
}

// What a file that is not a disk or an image is, as `ls -l` would tell.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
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
int openReadOnly(const std::string& path, const PrivilegedOpen& privilegedOpen,
                 DriveOpenError& whyNot) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0) return fd;
    const int error = errno;
    whyNot = {error, systemMessage(error)};
    // Only a disk's node is worth asking for: the disk service knows no file.
    struct stat st {};
    const bool blockDevice = ::stat(path.c_str(), &st) == 0 && S_ISBLK(st.st_mode);
    if ((error != EACCES && error != EPERM) || !blockDevice || !privilegedOpen) return -1;
    std::string refused;
    const int granted = privilegedOpen(path, refused);
    if (granted < 0) whyNot.text += "; " + refused;
    return granted;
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

std::optional<DriveMedium> openDriveMedium(const std::string& path,
                                           const PrivilegedOpen& privilegedOpen,
                                           DriveOpenError& whyNot) {
    // What is no disk is not even opened: opening a device can act on it,
    // and a socket cannot be opened at all.
    struct stat named {};
    if (::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode) && !S_ISBLK(named.st_mode)) {
        whyNot = {0,
                  std::string("it is ") + kindOf(named.st_mode) + ", not a disk or a disk image"};
        return std::nullopt;
    }
    const int fd = openReadOnly(path, privilegedOpen, whyNot);
    if (fd < 0) return std::nullopt;

    struct stat st {};
    if (fstat(fd, &st) != 0) {
        whyNot = {errno, systemMessage(errno)};
        ::close(fd);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode)) {
        whyNot = {0, std::string("it is ") + kindOf(st.st_mode) + ", not a disk or a disk image"};
        ::close(fd);
        return std::nullopt;
    }
    const FileIdentity identity = identityFrom(st);

    // Only image files can be containers; a disk is read as it is.
    if (S_ISREG(st.st_mode)) {
        std::string unread;
        const auto ends = readImageEnds(fd, unread);
        if (!ends) {
            whyNot = {errno, unread};
            ::close(fd);
            return std::nullopt;
        }
        const ImageFormat format = detectImageFormat(ends->head, ends->tail);
        if (format != ImageFormat::Raw) {
            ::close(fd);
            std::string unreadable;
            std::unique_ptr<Medium> container = openContainer(format, path, unreadable);
            if (!container) {
                whyNot = {0, imageNamed(format) + " that cannot be read: " + unreadable};
                return std::nullopt;
            }
            return DriveMedium{std::move(container), identity};
        }
    }
    std::string unusable;
    std::unique_ptr<Medium> raw = RawMedium::adopt(fd, unusable);
    if (!raw) {
        whyNot = {0, unusable};
        return std::nullopt;
    }
    return DriveMedium{std::move(raw), identity};
}
