// The files layer's index against The Sleuth Kit's own walk, over one image
// (bench/files_index.sh makes them):
//
//   files_index_bench index IMAGE   DriveFiles: the first owner question (the
//                                   index is built), the peak memory it took,
//                                   then the median of many more questions
//   files_index_bench walk IMAGE    tsk_fs_dir_walk with the index's flags,
//                                   every file's attributes and runs read
//
// Each prints "name value" lines for the script to set side by side.
#include <sys/resource.h>
#include <tsk/libtsk.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "files/drive_files.h"
#include "files/tsk_drive_image.h"
#include "tests/support/file_sector_source.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// What the process holds now, resident.
long residentKib() {
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return resident * 4;
}

long peakKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int measureIndex(const char* image) {
    const FileSectorSource source(image, 512);
    DriveFiles files(source);
    if (files.partitions().empty()) return 1;
    const PartitionPlace partition = files.partitions().front();
    const long baseKib = peakKib();
    const long residentBaseKib = residentKib();
    const Clock::time_point start = Clock::now();
    Result<SectorOwner> first = files.ownerOf(partition.start + partition.sectors / 2);
    const double indexSeconds = secondsSince(start);
    if (!first || first->place != SectorPlace::InFileSystem) {
        std::fprintf(stderr, "%s: no file system read\n", image);
        return 1;
    }
    std::printf("index_seconds %.3f\n", indexSeconds);
    std::printf("index_peak_kib_above_base %ld\n", peakKib() - baseKib);
    std::printf("index_own_bytes %zu\n", files.indexBytes());
    // What stays held once the walk is over: the index and the library's own.
    std::printf("index_held_kib_after %ld\n", residentKib() - residentBaseKib);

    std::mt19937_64 random(1);
    std::vector<double> micros;
    for (int i = 0; i < 2001; ++i) {
        const std::uint64_t lba = partition.start + random() % partition.sectors;
        const Clock::time_point asked = Clock::now();
        Result<SectorOwner> owner = files.ownerOf(lba);
        micros.push_back(secondsSince(asked) * 1e6);
        if (!owner) return 1;
    }
    std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
    std::printf("lookup_median_us %.1f\n", micros[micros.size() / 2]);
    return 0;
}

struct WalkCount {
    std::uint64_t files = 0;
    std::uint64_t runs = 0;
};

TSK_WALK_RET_ENUM countRuns(TSK_FS_FILE* file, const char*, void* state) {
    auto& count = *static_cast<WalkCount*>(state);
    ++count.files;
    const int attributes = tsk_fs_file_attr_getsize(file);
    for (int i = 0; i < attributes; ++i) {
        const TSK_FS_ATTR* attr = tsk_fs_file_attr_get_idx(file, i);
        if (attr == nullptr || (attr->flags & TSK_FS_ATTR_NONRES) == 0) continue;
        for (const TSK_FS_ATTR_RUN* run = attr->nrd.run; run != nullptr; run = run->next) {
            if ((run->flags & (TSK_FS_ATTR_RUN_FLAG_FILLER | TSK_FS_ATTR_RUN_FLAG_SPARSE)) == 0)
                ++count.runs;
        }
    }
    return TSK_WALK_CONT;
}

int measureWalk(const char* image) {
    // TSK reads through the files layer's adapter, as the index's walk does:
    // the library is linked without an image layer of its own.
    const FileSectorSource source(image, 512);
    const TskDriveImage drive(source);
    const long baseKib = peakKib();
    const Clock::time_point start = Clock::now();
    TSK_FS_INFO* fs = tsk_fs_open_img(drive.info(), 0, TSK_FS_TYPE_DETECT);
    if (fs == nullptr) {
        std::fprintf(stderr, "%s: %s\n", image, tsk_error_get());
        return 1;
    }
    WalkCount count;
    const auto flags = static_cast<TSK_FS_DIR_WALK_FLAG_ENUM>(
        TSK_FS_DIR_WALK_FLAG_RECURSE | TSK_FS_DIR_WALK_FLAG_ALLOC | TSK_FS_DIR_WALK_FLAG_UNALLOC |
        TSK_FS_DIR_WALK_FLAG_NOORPHAN);
    const int failed = tsk_fs_dir_walk(fs, fs->root_inum, flags, countRuns, &count);
    std::printf("walk_seconds %.3f\n", secondsSince(start));
    std::printf("walk_files %llu\n", static_cast<unsigned long long>(count.files));
    std::printf("walk_runs %llu\n", static_cast<unsigned long long>(count.runs));
    // What the library itself holds for the open file system and its walk.
    std::printf("walk_peak_kib_above_base %ld\n", peakKib() - baseKib);
    tsk_fs_close(fs);
    return failed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "index") return measureIndex(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "walk") return measureWalk(argv[2]);
    std::fprintf(stderr, "usage: files_index_bench index|walk IMAGE\n");
    return 2;
}
