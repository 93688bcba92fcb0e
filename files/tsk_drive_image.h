#pragma once

#include "files/tsk.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "files/file_answers.h"
#include "structures/model/sector_source.h"

// The drive as The Sleuth Kit's image: TSK reads through the drive's
// SectorSource, never through an image layer of its own, so containers,
// the disk service, the sector size and the read-only opening stay the
// program's one path. This is the one place the files layer reads sectors.
//
// A sector that cannot be read fails TSK's read (-1, as its image layer
// does) and is remembered, so an answer can say what of it is unknown.
class TskDriveImage {
public:
    explicit TskDriveImage(const SectorSource& source);
    ~TskDriveImage();
    TskDriveImage(const TskDriveImage&) = delete;
    TskDriveImage& operator=(const TskDriveImage&) = delete;

    [[nodiscard]] TSK_IMG_INFO* info() const;
    [[nodiscard]] const SectorSource& source() const { return source_; }
    // Every sector a read has failed on so far, as ranges in order.
    [[nodiscard]] std::vector<SectorRange> unreadable() const;
    // How many of TSK's reads have failed so far, leaving it without bytes it
    // wanted: an answer during which it grew rests on what could not be read.
    [[nodiscard]] std::uint64_t failedReads() const { return failedReads_; }

private:
    struct Info;
    static ssize_t readBytes(TSK_IMG_INFO* image, TSK_OFF_T offset, char* buffer, size_t length);
    ssize_t read(std::uint64_t offset, char* buffer, std::size_t length);

    const SectorSource& source_;
    std::unique_ptr<Info> info_;
    std::set<std::uint64_t> unreadable_;
    std::uint64_t failedReads_ = 0;
};
