// Images that name files beside them: the input is the image, written as
// disk.E01 into a folder whose every other entry is no regular file (FIFOs
// nobody writes to, a folder, a link to a character device) under the names
// the images name: the next EWF segment, a QCOW2 backing file, a VMDK extent
// file and parent disk. Opening never waits on one of them, and a refusal
// that names one says it is no regular file: no library opened it.
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/media/image_format.h"
#include "platform/media/open_container.h"

namespace {

namespace fs = std::filesystem;

constexpr std::array<const char*, 5> kFifos = {"disk.E02", "base.qcow2", "disk-flat.vmdk",
                                               "parent.vmdk", "disk.s02"};

// The folder, made once per process and removed at its end.
const fs::path& folder() {
    static const fs::path made = [] {
        std::string pattern = (fs::temp_directory_path() / "sv-fuzz-companion-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        const fs::path dir = pattern;
        for (const char* name : kFifos) {
            if (mkfifo((dir / name).c_str(), 0600) != 0) std::abort();
        }
        fs::create_directory(dir / "folder.vmdk");
        fs::create_symlink("/dev/zero", dir / "zero.qcow2");
        return dir;
    }();
    // Registered after the path is made, so it runs before the path's own
    // destructor at exit.
    static const bool removedAtExit = std::atexit([] { fs::remove_all(folder()); }) == 0;
    static_cast<void>(removedAtExit);
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path image = folder() / "disk.E01";
    {
        std::ofstream out(image, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const auto format = detectImageFile(image.string());
    if (!format || *format == ImageFormat::Raw) return 0;
    const auto opened = openContainer(*format, image.string());
    if (opened) return 0;
    const std::string& why = opened.reason();
    FUZZ_CHECK(!why.empty());
    // An extent name that holds a folder is refused for its name, which the
    // reason quotes as the descriptor wrote it; no file was looked at.
    if (why.rfind("its extent file name \"", 0) == 0) return 0;
    // A refusal about a companion names it first, after its kind: then it
    // must say the file is no regular file. Names a descriptor echoes in a
    // longer name are no companion's.
    for (const char* name : {"disk.E02", "base.qcow2", "disk-flat.vmdk", "parent.vmdk", "disk.s02",
                             "folder.vmdk", "zero.qcow2"}) {
        const std::string companion = (folder() / name).string();
        for (const char* kind : {"segment file", "backing file", "extent file", "parent disk"}) {
            if (why.rfind(std::string("its ") + kind + " " + companion + " ", 0) != 0) continue;
            FUZZ_CHECK(why.find("not a regular file") != std::string::npos);
        }
    }
    return 0;
}
