#pragma once

#include <sys/types.h>

#include <string>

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

// "its ROLE PATH is KIND, not a regular file" when path is not a regular
// file; "" when it is one, or names nothing.
[[nodiscard]] std::string whyNotACompanion(const std::string& role, const std::string& path);
