/*
 * Answers questions about a drive by finding the partition concerned and passing the question to
 * the file system opened in it. The partition list is read once, at construction; the file systems
 * are opened through the shared image_ on first use and kept in volumes_ under their partition's
 * number. Questions by sector search the list by range, those by path search it by number, and
 * both then go through volumeOf.
 */
#include "files/drive_files.h"

#include <algorithm>

#include "structures/partitions/read_partition_map.h"

namespace {

// The partitions a file system may lie in, counted in the drive's sectors
// (a table laid out in another sector size is converted); an extended
// partition only holds the logical ones.
std::vector<PartitionPlace> partitionsOf(const SectorSource& source) {
    const PartitionMap map = readPartitionMap(source, FileSystems::Skip);
    std::vector<PartitionPlace> places;
    // Without a partition table the whole drive stands as partition 0, so a file system written
    // straight to the drive is still found.
    if (map.label.empty()) {
        places.push_back({0, 0, source.sectorCount()});
        return places;
    }
    // A table in 4096-byte sectors on a drive read in 512-byte ones turns start 256 into 256 *
    // 4096 / 512 = 2048.
    const std::uint64_t mapSize = map.sectorSize != 0 ? map.sectorSize : source.sectorSize();
    for (const MapPartition& partition : map.partitions) {
        if (partition.extended || partition.sectors == 0) continue;
        places.push_back({partition.number, partition.start * mapSize / source.sectorSize(),
                          partition.sectors * mapSize / source.sectorSize()});
    }
    std::sort(places.begin(), places.end(),
              [](const PartitionPlace& a, const PartitionPlace& b) { return a.start < b.start; });
    return places;
}

}  // namespace

// partitions_ is not read again later, so a table changed afterwards is not noticed. volumes_ is
// declared after image_ and so destroyed before it, which the volumes opened on it rely on.
DriveFiles::DriveFiles(const SectorSource& source)
    : source_(source), image_(source), partitions_(partitionsOf(source)) {}

DriveFiles::~DriveFiles() = default;

// A failed open is stored like a successful one, so later questions get the same reason without
// another try. The pointer returned belongs to volumes_ and lasts as long as this object.
Result<VolumeFiles*> DriveFiles::volumeOf(const PartitionPlace& partition) {
    auto it = volumes_.find(partition.number);
    if (it == volumes_.end())
        it = volumes_.emplace(partition.number, VolumeFiles::open(image_, partition)).first;
    if (!it->second) return it->second.failure();
    return it->second->get();
}

// Only numbers in partitions_ are found: an extended or empty partition fails here, and the
// message lists the numbers that would do.
Result<VolumeFiles*> DriveFiles::volumeNumbered(std::uint32_t number) {
    for (const PartitionPlace& partition : partitions_) {
        if (partition.number == number) return volumeOf(partition);
    }
    std::string known;
    for (const PartitionPlace& partition : partitions_)
        known += (known.empty() ? "" : ", ") + std::to_string(partition.number);
    return Failure{"no partition " + std::to_string(number) + " on the drive (it has " +
                   (known.empty() ? "none" : known) + ")"};
}

Result<SectorOwner> DriveFiles::ownerOf(std::uint64_t lba) {
    if (lba >= source_.sectorCount()) {
        return Failure{"sector " + std::to_string(lba) + " lies past the drive's last sector, " +
                       std::to_string(source_.sectorCount() - 1)};
    }
    SectorOwner owner;
    owner.lba = lba;
    for (const PartitionPlace& partition : partitions_) {
        // Testing the start first keeps the unsigned subtraction from wrapping. For start 2048 and
        // 100 sectors, 2147 is inside and 2148 is not.
        if (lba < partition.start || lba - partition.start >= partition.sectors) continue;
        owner.partition = partition;
        Result<VolumeFiles*> volume = volumeOf(partition);
        if (volume) {
            if (!(*volume)->describe(lba, owner, watch_))
                return Failure{"the walk of the file system was stopped"};
        } else {
            // A file system that cannot be opened is still an answer: the partition is known, and
            // the reason goes into problem.
            owner.place = SectorPlace::NoFileSystem;
            owner.problem = volume.reason();
        }
        break;
    }
    // image_ collects over its whole life, so sectors that failed during earlier questions are
    // listed too.
    owner.unreadable = image_.unreadable();
    return owner;
}

Result<FileRuns> DriveFiles::runsOf(std::uint32_t partition, const std::string& path) {
    Result<VolumeFiles*> volume = volumeNumbered(partition);
    if (!volume) return volume.failure();
    return (*volume)->runsOf(path);
}

Result<DirectoryListing> DriveFiles::listDirectory(std::uint32_t partition, const std::string& path,
                                                   bool withDeleted) {
    Result<VolumeFiles*> volume = volumeNumbered(partition);
    if (!volume) return volume.failure();
    return (*volume)->listDirectory(path, withDeleted);
}

Result<FileRuns> DriveFiles::runsOfEntry(std::uint32_t partition, const std::string& path,
                                         const DirectoryEntry& entry) {
    Result<VolumeFiles*> volume = volumeNumbered(partition);
    if (!volume) return volume.failure();
    return (*volume)->runsOfEntry(path, entry);
}

Result<FileRuns> DriveFiles::runsOfDeleted(std::uint32_t partition, const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    // A path without a slash, or ending in one, has no folder and name to split.
    if (slash == std::string::npos || slash + 1 == path.size())
        return Failure{"no deleted file " + path};
    // "/a.txt" gives folder "/" and "/docs/a.txt" gives "/docs"; the root must keep its slash, or
    // the folder would be empty.
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = path.substr(slash + 1);
    Result<DirectoryListing> listing = listDirectory(partition, folder, true);
    if (!listing) return listing.failure();
    // The last of the deleted entries so named: the one left most lately,
    // where a folder keeps them in the order they were made.
    const auto& entries = listing->entries;
    const auto found = std::find_if(entries.rbegin(), entries.rend(), [&](const DirectoryEntry& e) {
        return e.deleted && e.name == name;
    });
    if (found == entries.rend()) return Failure{"no file or deleted entry " + path};
    // The entry is opened by its metadata address, since its name may no longer resolve.
    return runsOfEntry(partition, path, *found);
}

std::size_t DriveFiles::indexBytes() const {
    std::size_t bytes = 0;
    for (const auto& [number, volume] : volumes_) {
        // A partition whose open failed holds no index and adds nothing.
        if (volume) bytes += (*volume)->indexBytes();
    }
    return bytes;
}
