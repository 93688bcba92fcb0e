// The structure window while the first question in a partition walks its
// files, over a disk that holds a read of the walk for as long as it likes:
// the owner line says how far the walk has got, a move meanwhile wins, and
// the sector left never has its owner shown under the newer one. A FAT16
// volume of 3000 files mkfs.fat and mtools made at test time lies in
// partition 1.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "browser/main_form.h"
#include "disk/reading_threads.h"
#include "files/drive_files.h"
#include "inspect/structure_window.h"
#include "tests/support/fake_device_api.h"
#include "tests/support/held_read_device.h"
#include "tests/support/memory_sector_source.h"
#include "tests/support/named_control.h"
#include "tests/support/temp_files.h"
#include "widgets/app_service.h"

namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t kSector = 512;
constexpr std::uint64_t kFatStart = 2048;
constexpr std::uint64_t kFatSectors = 8192;
constexpr std::uint64_t kDriveSectors = 2 * 255 * 63;

// The drive's bytes: an MBR with partition 1 holding a FAT16 volume with
// /many/f0 … /many/f2999; empty when the tools are missing.
std::vector<std::uint8_t> driveBytes() {
    test_files::TempDir dir;
    const std::string image = (dir / "fat.img").string();
    const std::string many = (dir / "many").string();
    // A file first, so the folder's entries lie past what the library reads
    // at once with the root's.
    const std::string filler = (dir / "filler").string();
    const std::string command =
        "export PATH=$PATH:/usr/sbin:/sbin MTOOLS_SKIP_CHECK=1; mkdir '" + many +
        "' && for i in $(seq 0 2999); do echo $i >'" + many +
        "'/f$i; done && mkfs.fat -C -F 16 -s 1 '" + image + "' " + std::to_string(kFatSectors / 2) +
        " && head -c 262144 /dev/zero >'" + filler + "' && mcopy -i '" + image + "' '" + filler +
        "' ::/filler && mcopy -s -i '" + image + "' '" + many + "' ::/";
    if (std::system(("{ " + command + "; } >/dev/null 2>&1").c_str()) != 0) return {};
    std::ifstream in(image, std::ios::binary);
    const std::vector<std::uint8_t> volume{std::istreambuf_iterator<char>(in),
                                           std::istreambuf_iterator<char>()};
    std::vector<std::uint8_t> bytes(kDriveSectors * kSector);
    const auto le32 = [&](std::size_t at, std::uint64_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    bytes[446 + 4] = 0x06;
    le32(446 + 8, kFatStart);
    le32(446 + 12, kFatSectors);
    bytes[510] = 0x55;
    bytes[511] = 0xAA;
    std::copy(volume.begin(), volume.end(), bytes.begin() + kFatStart * kSector);
    return bytes;
}

// The runs of a file's data or a folder's entries, in drive sectors.
std::vector<FileRun> runsOf(DriveFiles& files, const std::string& path) {
    const Result<FileRuns> runs = files.runsOf(1, path);
    if (!runs || runs->streams.empty() || runs->streams.front().runs.empty()) {
        ADD_FAILURE() << "no runs of " << path;
        return {FileRun{}};
    }
    return runs->streams.front().runs;
}

class StructureIndexingTest : public testing::Test {
protected:
    void SetUp() override {
        bytes = driveBytes();
        if (bytes.empty()) GTEST_SKIP() << "mkfs.fat or mtools missing (make deps)";
        const MemorySectorSource source(bytes, kSector);
        DriveFiles files(source);
        firstFile = runsOf(files, "/many/f0").front().firstSector;
        lastFile = runsOf(files, "/many/f2999").front().firstSector;
        // The folder grew as its files came, its clusters between theirs.
        const FileRun folder = runsOf(files, "/many").back();
        folderEnd = folder.firstSector + folder.sectors;
        device.addDrive(drivePathOf(0), FakeDrive::withGeometry(2, 255, 63, kSector));
        device.drive(drivePathOf(0)).put(0, bytes);
        // The walk is held at the last of the folder's entries, once it has
        // met the root's: the library's probes for a file system read the
        // volume's first sectors, never this far.
        held = std::make_unique<HeldReadDevice>(device, (folderEnd - 1) * kSector,
                                                folderEnd * kSector);
        previous_ = AppService::install(&service_);
        installed_ = true;
    }
    void TearDown() override {
        if (held) held->letGo();
        while (ReadingThreads::running() > 0) std::this_thread::sleep_for(1ms);
        if (installed_) AppService::install(previous_);
        EXPECT_FALSE(gaveUp) << "a window waited for the disk";
    }

    std::vector<std::uint8_t> bytes;
    std::uint64_t firstFile = 0;
    std::uint64_t lastFile = 0;
    std::uint64_t folderEnd = 0;
    FakeDeviceApi device;
    std::unique_ptr<HeldReadDevice> held;
    DriveState state;
    // Lets go in any case after a while, so that a window that waited for
    // the disk fails the test instead of hanging it.
    std::atomic<bool> gaveUp{false};
    std::jthread fallback{[this](const std::stop_token& stop) {
        for (int i = 0; i < 1000 && !stop.stop_requested(); ++i) std::this_thread::sleep_for(10ms);
        gaveUp = !stop.stop_requested();
        if (held) held->letGo();
    }};

private:
    QtAppService service_;
    AppService* previous_ = nullptr;
    bool installed_ = false;
};

TEST_F(StructureIndexingTest, TheOwnerLineSaysTheWalkAndTheNewestSectorWins) {
    TFmMain form(*held, state);
    StructureWindow beside(form);
    const QLabel& owner = control<QLabel>(beside, "LblOwner");
    beside.open();
    form.showSector(firstFile, std::nullopt);
    held->waitUntilHeld();
    const QString building = QStringLiteral("正在建立文件索引…（已读 ");
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner.text().startsWith(building); }))
        << owner.text().toStdString();
    EXPECT_TRUE(owner.text().endsWith(QStringLiteral(" 个文件）"))) << owner.text().toStdString();

    // A move while the walk is held: the sector left is never answered.
    form.showSector(lastFile, std::nullopt);
    EXPECT_TRUE(owner.text().isEmpty() || owner.text().startsWith(building))
        << owner.text().toStdString();

    held->letGo();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return owner.text().contains(QStringLiteral("/many/f2999"));
    })) << owner.text().toStdString();
    EXPECT_FALSE(owner.text().contains(QStringLiteral("/many/f0（"))) << owner.text().toStdString();
    EXPECT_FALSE(owner.text().contains(building));
}

}  // namespace
