#include "files/tsk_drive_image.h"

#include <algorithm>
#include <cstring>
#include <string>

// TSK's image state with the drive behind it: TSK hands the first member
// back to the read callback, which finds the drive through it.
struct TskDriveImage::Info {
    TSK_IMG_INFO image{};
    TskDriveImage* drive = nullptr;
};

// TSK exports the lock's undoing without declaring it for its callers;
// tsk_img_open_external made the lock, so it is undone here.
extern "C" void tsk_deinit_lock(tsk_lock_t* lock);

namespace {

// How many sectors one read asks for at most: TSK reads 64 KiB at a time.
constexpr std::uint32_t kMostSectorsPerRead = 1024;

void closeNothing(TSK_IMG_INFO*) {
    // The drive image owns the state and frees it; TSK never closes it.
}

void describeNothing(TSK_IMG_INFO*, FILE*) {
    // Nothing of the drive is printed by TSK.
}

}  // namespace

TskDriveImage::TskDriveImage(const SectorSource& source)
    : source_(source), info_(std::make_unique<Info>()) {
    info_->drive = this;
    info_->image.tag = TSK_IMG_INFO_TAG;
    const auto size = static_cast<TSK_OFF_T>(source.sectorCount() * source.sectorSize());
    // It fails only for arguments wrong in themselves: a sector size that is
    // no multiple of 512 leaves the image empty, and every answer says so.
    if (tsk_img_open_external(&info_->image, size, source.sectorSize(), &TskDriveImage::readBytes,
                              &closeNothing, &describeNothing) == nullptr) {
        info_->image.size = 0;
    }
}

TskDriveImage::~TskDriveImage() {
    tsk_deinit_lock(&info_->image.cache_lock);
}

TSK_IMG_INFO* TskDriveImage::info() const {
    return &info_->image;
}

ssize_t TskDriveImage::readBytes(TSK_IMG_INFO* image, TSK_OFF_T offset, char* buffer,
                                 size_t length) {
    auto* info = reinterpret_cast<Info*>(image);
    if (offset < 0) return -1;
    return info->drive->read(static_cast<std::uint64_t>(offset), buffer, length);
}

ssize_t TskDriveImage::read(std::uint64_t offset, char* buffer, std::size_t length) {
    // TSK fills its cache a block at a time and, when that read fails, reads
    // again the bytes it wanted: only a failure of those leaves it without.
    const bool cacheBlock = length == TSK_IMG_INFO_CACHE_LEN;
    const std::uint64_t sectorSize = source_.sectorSize();
    const std::uint64_t driveBytes = source_.sectorCount() * sectorSize;
    if (offset >= driveBytes) return 0;
    length = static_cast<std::size_t>(std::min<std::uint64_t>(length, driveBytes - offset));
    std::size_t done = 0;
    std::vector<std::uint8_t> sectors;
    while (done < length) {
        const std::uint64_t at = offset + done;
        const std::uint64_t first = at / sectorSize;
        const std::uint64_t last = (offset + length - 1) / sectorSize;
        const auto count = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(last - first + 1, kMostSectorsPerRead));
        if (!source_.read(first, count, sectors)) {
            // Named sector by sector, so the answer can say which are unknown.
            bool any = false;
            std::string reason;
            for (std::uint64_t s = first; s < first + count; ++s) {
                const auto one = source_.read(s, 1, sectors);
                if (!one) {
                    unreadable_.insert(s);
                    any = true;
                    reason = one.reason();
                }
            }
            if (any) {
                tsk_error_reset();
                tsk_error_set_errno(TSK_ERR_IMG_READ);
                tsk_error_set_errstr("sector %llu cannot be read: %s",
                                     static_cast<unsigned long long>(*unreadable_.rbegin()),
                                     reason.c_str());
                if (!cacheBlock) ++failedReads_;
                return -1;
            }
            if (!source_.read(first, count, sectors)) {
                if (!cacheBlock) ++failedReads_;
                return -1;
            }
        }
        const std::size_t skip = static_cast<std::size_t>(at - first * sectorSize);
        const std::size_t take = std::min(sectors.size() - skip, length - done);
        std::memcpy(buffer + done, sectors.data() + skip, take);
        done += take;
    }
    return static_cast<ssize_t>(done);
}

std::vector<SectorRange> TskDriveImage::unreadable() const {
    std::vector<SectorRange> ranges;
    for (const std::uint64_t sector : unreadable_) {
        if (!ranges.empty() && ranges.back().first + ranges.back().count == sector) {
            ++ranges.back().count;
        } else {
            ranges.push_back({sector, 1});
        }
    }
    return ranges;
}
