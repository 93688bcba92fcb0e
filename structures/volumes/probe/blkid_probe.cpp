/*
 * Runs libblkid's superblock probing over a volume that can only be read through a SectorSource.
 * The first and last stretches of the volume are copied to their own offsets in a memory file as
 * long as the volume, and libblkid is given that file's descriptor. A stretch that cannot be read
 * is noted in the result's problem while the probe goes on with the other; the kind, label and
 * remaining values are filled only when libblkid settles on one answer.
 */
#include "structures/volumes/probe/blkid_probe.h"

#include <blkid/blkid.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "structures/model/read_failure.h"

namespace {

// A signature outside these two stretches goes unseen, since the file reads as zeros there.
constexpr std::uint64_t kHeadBytes = 2 * 1024 * 1024;
constexpr std::uint64_t kTailBytes = 1024 * 1024;

// Owns the descriptor; a copy would close it twice. When creation fails, fd() is negative and
// errno must be read before another call changes it.
class MemoryFile {
public:
    MemoryFile() : fd_(memfd_create("sectorview-probe", MFD_CLOEXEC)) {}
    ~MemoryFile() {
        if (fd_ >= 0) close(fd_);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    [[nodiscard]] int fd() const { return fd_; }

private:
    int fd_;
};

class Probe {
public:
    Probe() : probe_(blkid_new_probe()) {}
    ~Probe() {
        if (probe_ != nullptr) blkid_free_probe(probe_);
    }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;
    [[nodiscard]] blkid_probe get() const { return probe_; }

private:
    blkid_probe probe_;
};

// What the system said of the last call, after what failed.
Words systemError(Phrase what) {
    // Reads errno, so it has to run straight after the call that failed.
    return say(what, {literal(std::strerror(errno))});
}

// problem with another one after it, as a list.
void addProblem(std::optional<Words>& problem, Words another) {
    problem = problem ? say(SV_WORDS("partition-table", "%1; %2"), {*problem, std::move(another)})
                      : std::move(another);
}

bool writeAll(int fd, const std::vector<std::uint8_t>& bytes, std::uint64_t at) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as failure, or the loop would never end.
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Copies count sectors from first (counted from the volume's start) into the
// file; "" when done, else why not.
std::optional<Words> copyRegion(const SectorSource& source, std::uint64_t startLba,
                                std::uint64_t first, std::uint64_t count, int fd) {
    std::vector<std::uint8_t> bytes;
    const std::uint64_t lba = startLba + first;
    // The narrowing of count holds because the caller asks for at most 2 MiB, rounded up to a
    // sector, at a time.
    if (const auto read = source.read(lba, static_cast<std::uint32_t>(count), bytes); !read) {
        return say(SV_WORDS("volume", "sectors %1 to %2 cannot be read: %3"),
                   {numeral(lba), numeral(lba + count - 1), readFailureWords(read.failure())});
    }
    // The file offset counts from the volume's start, hence first and not lba.
    if (!writeAll(fd, bytes, first * source.sectorSize()))
        return systemError(SV_WORDS("volume", "the memory file takes no bytes: %1"));
    return std::nullopt;
}

std::string valueOf(blkid_probe probe, const char* name) {
    const char* data = nullptr;
    std::size_t length = 0;
    if (blkid_probe_lookup_value(probe, name, &data, &length) != 0 || data == nullptr) return {};
    // The length may take in a closing NUL, which strnlen leaves out.
    return std::string(data, strnlen(data, length));
}

}  // namespace

FileSystemInfo probeWithBlkid(const SectorSource& source, std::uint64_t startLba,
                              std::uint64_t sectors) {
    FileSystemInfo info;
    const std::uint32_t size = source.sectorSize();
    if (size == 0 || startLba >= source.sectorCount()) return info;
    sectors = std::min(sectors, source.sectorCount() - startLba);
    if (sectors == 0) return info;

    const MemoryFile file;
    if (file.fd() < 0) {
        info.problem = systemError(SV_WORDS("volume", "no memory file to probe in: %1"));
        return info;
    }
    const std::uint64_t bytes = sectors * size;
    // Growing the file leaves a hole that takes no memory, and puts signatures counted from the
    // volume's end where libblkid looks for them.
    if (ftruncate(file.fd(), static_cast<off_t>(bytes)) != 0) {
        info.problem = systemError(SV_WORDS("volume", "no memory file of the volume's size: %1"));
        return info;
    }
    const std::uint64_t head = std::min(sectors, (kHeadBytes + size - 1) / size);
    // The tail never overlaps the head. With 512-byte sectors the head is 4096 sectors: a volume
    // of 5000 has its tail from 4096, 904 sectors long, and one of 1000 is all head with an empty
    // tail.
    const std::uint64_t tailFirst = std::max(head, sectors - std::min(sectors, kTailBytes / size));
    bool read = false;
    for (const auto& [first, count] :
         {std::pair{std::uint64_t{0}, head}, std::pair{tailFirst, sectors - tailFirst}}) {
        if (count == 0) continue;
        if (auto why = copyRegion(source, startLba, first, count, file.fd())) {
            addProblem(info.problem, std::move(*why));
        } else {
            read = true;
        }
    }
    if (!read) return info;

    // Declared after file, so it is freed while the descriptor is still open.
    const Probe probe;
    blkid_probe pr = probe.get();
    if (pr == nullptr ||
        blkid_probe_set_device(pr, file.fd(), 0, static_cast<blkid_loff_t>(bytes))) {
        addProblem(info.problem, say(SV_WORDS("volume", "the probe cannot start")));
        return info;
    }
    blkid_probe_set_sectorsize(pr, size);
    blkid_probe_enable_superblocks(pr, 1);
    blkid_probe_set_superblocks_flags(pr, BLKID_SUBLKS_LABEL | BLKID_SUBLKS_UUID |
                                              BLKID_SUBLKS_TYPE | BLKID_SUBLKS_VERSION |
                                              BLKID_SUBLKS_USAGE | BLKID_SUBLKS_MAGIC);
    blkid_probe_enable_partitions(pr, 0);
    const int found = blkid_do_safeprobe(pr);
    if (found == -2) {
        // libblkid's ambivalent result, which blkid -p names nothing for too.
        addProblem(info.problem,
                   say(SV_WORDS("volume", "more than one signature is there, and none is taken")));
        return info;
    }
    // Nothing found and a probing error both end here, with an empty kind and no problem added.
    if (found != 0) return info;
    info.kind = valueOf(pr, "TYPE");
    info.label = valueOf(pr, "LABEL");
    info.uuid = valueOf(pr, "UUID");
    info.version = valueOf(pr, "VERSION");
    info.usage = valueOf(pr, "USAGE");
    const char* magic = nullptr;
    std::size_t length = 0;
    const std::string offset = valueOf(pr, "SBMAGIC_OFFSET");
    std::uint64_t at = 0;
    const auto [end, error] = std::from_chars(offset.data(), offset.data() + offset.size(), at);
    // The offset must parse to its last character, so a missing one leaves the magic unset too.
    if (error == std::errc() && end == offset.data() + offset.size() &&
        blkid_probe_lookup_value(pr, "SBMAGIC", &magic, &length) == 0 && magic != nullptr) {
        info.magicOffset = at;
        // Copied by length, not through valueOf, because a magic may hold NUL bytes.
        info.magic.assign(magic, magic + length);
    }
    return info;
}
