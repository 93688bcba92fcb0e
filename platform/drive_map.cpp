#include "platform/drive_map.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/loop_device.h"

namespace {

// Name families of whole disks; no family is a prefix of another.
constexpr std::array<std::string_view, 7> kFamilies = {"mmcblk", "nvme", "loop", "xvd",
                                                       "sd",     "vd",   "hd"};

bool allOf(std::string_view text, bool (*accept)(char)) {
    return !text.empty() && std::all_of(text.begin(), text.end(), accept);
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isLower(char c) {
    return c >= 'a' && c <= 'z';
}

// The family of a whole-disk name, or nothing for names that are not whole
// disks (partitions, ram, zram, dm, sr, md, ...).
std::optional<std::string_view> familyOf(std::string_view name) {
    for (const std::string_view family : kFamilies) {
        if (!name.starts_with(family)) continue;
        const std::string_view rest = name.substr(family.size());
        bool whole = false;
        if (family == "mmcblk" || family == "loop") {
            whole = allOf(rest, isDigit);  // mmcblk0boot0 and mmcblk0rpmb fail here
        } else if (family == "nvme") {
            const auto n = rest.find('n');
            whole = n != std::string_view::npos && allOf(rest.substr(0, n), isDigit) &&
                    allOf(rest.substr(n + 1), isDigit);
        } else {
            whole = allOf(rest, isLower);
        }
        if (!whole) return std::nullopt;
        return family;
    }
    return std::nullopt;
}

// Device size in 512-byte units from sysfs; 0 when missing or unreadable.
std::uint64_t sectorsOf(const std::filesystem::path& deviceDir) {
    std::ifstream in(deviceDir / "size");
    std::uint64_t sectors = 0;
    if (!(in >> sectors)) return 0;
    return sectors;
}

// Kernel naming order within a family: letter runs by length first (sdz
// before sdaa), digit runs by value (loop2 before loop10).
bool restLess(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool digitA = isDigit(a[i]), digitB = isDigit(b[j]);
        if (digitA != digitB) return digitA;
        std::size_t endA = i, endB = j;
        while (endA < a.size() && isDigit(a[endA]) == digitA) ++endA;
        while (endB < b.size() && isDigit(b[endB]) == digitB) ++endB;
        std::string_view runA = a.substr(i, endA - i), runB = b.substr(j, endB - j);
        if (digitA) {
            const auto trim = [](std::string_view run) {
                const auto first = run.find_first_not_of('0');
                return first == std::string_view::npos ? std::string_view() : run.substr(first);
            };
            runA = trim(runA);
            runB = trim(runB);
        }
        if (runA.size() != runB.size()) return runA.size() < runB.size();
        if (runA != runB) return runA < runB;
        i = endA;
        j = endB;
    }
    return a.size() - i < b.size() - j;
}

// A whole disk that holds sectors, and no snap package.
bool isDriveNow(const std::filesystem::path& deviceDir) {
    const auto family = familyOf(deviceDir.filename().string());
    if (!family || sectorsOf(deviceDir) == 0) return false;
    if (*family != "loop") return true;
    const LoopDevice loop = loopDeviceOf(deviceDir);
    return loop.hasBackingFile && !loop.readOnlySquashfs;
}

}  // namespace

bool isDriveCandidate(const std::string& name, const std::string& sysRoot) {
    return isDriveNow(std::filesystem::path(sysRoot) / "block" / name);
}

std::vector<std::string> discoverWholeDisks(const std::string& sysRoot,
                                            const std::string& devRoot) {
    namespace fs = std::filesystem;
    struct Disk {
        std::string name;
        std::string_view family;  // one of kFamilies
        std::string_view Rest() const { return std::string_view(name).substr(family.size()); }
    };
    std::vector<Disk> disks;
    const fs::path blockDir = fs::path(sysRoot) / "block";
    std::error_code error;
    for (fs::directory_iterator it(blockDir, error), end; !error && it != end;
         it.increment(error)) {
        std::string name = it->path().filename().string();
        if (!isDriveNow(it->path())) continue;
        disks.push_back(Disk{std::move(name), *familyOf(it->path().filename().string())});
    }

    // The machine's own disks first, the loop devices after them: a machine
    // with many loops still shows its disks.
    std::sort(disks.begin(), disks.end(), [](const Disk& a, const Disk& b) {
        const bool loopA = a.family == "loop", loopB = b.family == "loop";
        if (loopA != loopB) return loopB;
        if (a.family != b.family) return a.family < b.family;
        if (restLess(a.Rest(), b.Rest())) return true;
        if (restLess(b.Rest(), a.Rest())) return false;
        return a.name < b.name;  // "loop01" against "loop1": any fixed order
    });

    std::vector<std::string> paths;
    paths.reserve(disks.size());
    for (const Disk& disk : disks) paths.push_back(devRoot + "/" + disk.name);
    return paths;
}

std::vector<std::string> resolveDriveMap(const std::vector<std::string>& commandLinePaths,
                                         const std::string& sysRoot, const std::string& devRoot) {
    if (!commandLinePaths.empty()) {
        if (commandLinePaths.size() > kMaxDrives) {
            throw DriveMapError("at most " + std::to_string(kMaxDrives) +
                                " images or devices can be given, got " +
                                std::to_string(commandLinePaths.size()));
        }
        return commandLinePaths;
    }
    std::vector<std::string> disks = discoverWholeDisks(sysRoot, devRoot);
    if (disks.size() > kMaxDrives) disks.resize(kMaxDrives);
    return disks;
}
