#pragma once

#include <sys/types.h>

#include <string>

#include "platform/result/result.h"

// Files an image reads beside the one opened (EWF segments, VMDK extent files
// and parent disks, QCOW2 backing files) must be regular files: a library
// opens them blocking, so a FIFO without a writer would hang it, and opening
// a device can act on the device.

// What a file of the st_mode given is when it is not a regular file, as
// `ls -l` would tell ("a folder", "a FIFO (named pipe)", ...); "" for a
// regular file.
[[nodiscard]] std::string kindOfNonRegularMode(mode_t mode);

// The same for a path; "" too when the path names nothing (the library then
// says what is missing).
[[nodiscard]] std::string kindOfNonRegularFile(const std::string& path);

// Whether path may be read as the image's ROLE: refused with "its ROLE PATH
// is KIND, not a regular file" when it is no regular file; allowed when it is
// one, or names nothing.
[[nodiscard]] Result<void> companionAllowed(const std::string& role, const std::string& path);
