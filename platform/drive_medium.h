#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "platform/media/medium.h"
#include "platform/result/result.h"
#include "platform/udisks/privileged_open.h"

// Opening the disk or image behind a drive, once, and knowing it again.

// What a path named when it was opened: a file by its device and inode, a
// block device by its device number, so a file renamed over it, or another
// disk plugged in under its name, is told apart.
struct FileIdentity {
    bool blockDevice = false;
    dev_t device = 0;  // st_dev of a file, st_rdev of a block device
    ino_t inode = 0;   // 0 for a block device
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// What path names now (following links); refused with the system's reason
// when it names nothing the system lets us look at.
[[nodiscard]] Result<FileIdentity, SystemError> identityOf(const std::string& path);

struct DriveMedium {
    std::unique_ptr<Medium> medium;
    FileIdentity identity;
};

// Opens path read-only, non-blocking (a FIFO never waits for a writer) and
// close-on-exec, asking privilegedOpen when rights are lacking. Only a
// regular file or a block device is a drive; anything else is refused at
// once, saying what it is. A file whose content is an image container
// (EWF, QCOW2, VMDK, VHD, VHDX) is read through its format's library;
// everything else is read as it is.
// Refused with one line for the user, and the system's errno where there is
// one.
[[nodiscard]] Result<DriveMedium, SystemError> openDriveMedium(
    const std::string& path, const PrivilegedOpen& privilegedOpen);
