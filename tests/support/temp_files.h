#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

// Scratch files for the platform tests: a private directory removed at the
// end, and disk images written with known bytes (sparse where not written).
namespace test_files {

class TempDir {
public:
    // A name nobody holds, made by creating it: create_directory says
    // whether the directory was new, so two tests never share one.
    TempDir() {
        std::random_device seed;
        std::mt19937_64 names(seed());
        const auto base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100; ++attempt) {
            const auto candidate = base / ("sectorview-test-" + std::to_string(names()));
            if (std::filesystem::create_directory(candidate)) {
                std::filesystem::permissions(candidate, std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::replace);
                path_ = candidate;
                return;
            }
        }
        throw std::runtime_error("cannot make a scratch directory in " + base.string());
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

struct Patch {
    std::uint64_t offset;
    std::vector<std::uint8_t> bytes;
};

// An image of sizeBytes bytes, zero except for the patches. Only this test
// set-up writes; the device API under test never does.
inline void WriteImage(const std::filesystem::path& path, std::uint64_t sizeBytes,
                       const std::vector<Patch>& patches) {
    { std::ofstream create(path, std::ios::binary | std::ios::trunc); }
    std::filesystem::resize_file(path, sizeBytes);
    std::fstream image(path, std::ios::binary | std::ios::in | std::ios::out);
    for (const Patch& patch : patches) {
        image.seekp(static_cast<std::streamoff>(patch.offset));
        image.write(reinterpret_cast<const char*>(patch.bytes.data()),
                    static_cast<std::streamsize>(patch.bytes.size()));
    }
    if (!image.flush()) throw std::runtime_error("cannot write " + path.string());
}

// FNV-1a over the whole file, to see that nothing changed it.
inline std::uint64_t HashOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::uint64_t hash = 0xcbf29ce484222325u;
    char chunk[65536];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            hash = (hash ^ static_cast<std::uint8_t>(chunk[i])) * 0x100000001b3u;
        }
    }
    return hash;
}

}  // namespace test_files
