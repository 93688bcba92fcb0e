/*
 * Answers each call with empty fields and reads nothing.
 */
#include "structures/file_system.h"

FileSystemInfo detectFileSystem(const SectorSource&, std::uint64_t) {
    return {};
}
