// The device-change broadcast as a window registered for disk interfaces
// gets it, built here from the structures' documented layout: which disk
// came or went, named \\.\PhysicalDriveN.
#include <gtest/gtest.h>
#include <windows.h>
// After <windows.h>, whose types they use:
#include <dbt.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32_device_change.h"

namespace {

// The layout the doubles are built from, held against mingw's headers.
constexpr std::uint32_t kArrival = 0x8000;         // DBT_DEVICEARRIVAL
constexpr std::uint32_t kRemoveComplete = 0x8004;  // DBT_DEVICEREMOVECOMPLETE
constexpr std::uint32_t kNodesChanged = 0x0007;    // DBT_DEVNODES_CHANGED
constexpr std::uint32_t kInterfaceType = 5;        // DBT_DEVTYP_DEVICEINTERFACE
constexpr std::uint32_t kVolumeType = 2;           // DBT_DEVTYP_VOLUME
static_assert(kArrival == DBT_DEVICEARRIVAL && kRemoveComplete == DBT_DEVICEREMOVECOMPLETE);
static_assert(kNodesChanged == DBT_DEVNODES_CHANGED);
static_assert(kInterfaceType == DBT_DEVTYP_DEVICEINTERFACE && kVolumeType == DBT_DEVTYP_VOLUME);
static_assert(sizeof(DEV_BROADCAST_HDR) == 12);
static_assert(offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_devicetype) == 4);
static_assert(offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_classguid) == 12);
static_assert(offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) == 28);
static_assert(sizeof(DEV_BROADCAST_DEVICEINTERFACE_W) == 32);

const GUID kDiskClass = {
    0x53f56307, 0xb6bf, 0x11d0, {0x94, 0xf2, 0x00, 0xa0, 0xc9, 0x1e, 0xfb, 0x8b}};
const GUID kVolumeClass = {
    0x53f5630d, 0xb6bf, 0x11d0, {0x94, 0xf2, 0x00, 0xa0, 0xc9, 0x1e, 0xfb, 0x8b}};

const std::wstring kUsbStick =
    L"\\\\?\\USBSTOR#Disk&Ven_Kingston&Prod_DT#0011&0#{53f56307-b6bf-11d0-94f2-00a0c91efb8b}";
const std::wstring kNvme =
    L"\\\\?\\SCSI#Disk&Ven_NVMe&Prod_Samsung#4&1#{53f56307-b6bf-11d0-94f2-00a0c91efb8b}";

// A DEV_BROADCAST_DEVICEINTERFACE_W as Windows lays it out: the size, the
// device type, a reserved word, the class and the NUL-ended name. A size
// below the whole cuts the name there.
std::vector<unsigned char> broadcast(const std::wstring& name,
                                     const GUID& interfaceClass = kDiskClass,
                                     std::uint32_t deviceType = kInterfaceType,
                                     std::optional<std::uint32_t> claimedSize = std::nullopt) {
    const std::uint32_t whole = static_cast<std::uint32_t>(28 + (name.size() + 1) * 2);
    std::vector<unsigned char> bytes(whole, 0);
    const std::uint32_t size = claimedSize.value_or(whole);
    std::memcpy(bytes.data(), &size, 4);
    std::memcpy(bytes.data() + 4, &deviceType, 4);
    std::memcpy(bytes.data() + 12, &interfaceClass, 16);
    std::memcpy(bytes.data() + 28, name.c_str(), name.size() * 2);
    return bytes;
}

// The disk numbers IOCTL_STORAGE_GET_DEVICE_NUMBER would give.
DiskInterfaces::NumberOf numbersOf(std::map<std::wstring, std::uint32_t> numbers) {
    return [numbers](const std::wstring& path) -> std::optional<std::uint32_t> {
        const auto found = numbers.find(path);
        if (found == numbers.end()) return std::nullopt;
        return found->second;
    };
}

struct Broadcast {
    const char* name;
    std::uint32_t event;
    std::vector<unsigned char> bytes;
    std::optional<DiskChange> change;  // what it tells, after the stick arrived
};

std::vector<Broadcast> broadcasts() {
    using Kind = DiskChange::Kind;
    std::wstring shouted = kUsbStick;
    for (wchar_t& c : shouted) c = static_cast<wchar_t>(towupper(c));
    return {
        {"DiskArrives", kArrival, broadcast(kNvme),
         DiskChange{Kind::Came, "\\\\.\\PhysicalDrive5"}},
        {"KnownDiskIsRemoved", kRemoveComplete, broadcast(kUsbStick),
         DiskChange{Kind::Went, "\\\\.\\PhysicalDrive2"}},
        {"RemovedInOtherCapitals", kRemoveComplete, broadcast(shouted),
         DiskChange{Kind::Went, "\\\\.\\PhysicalDrive2"}},
        {"UnknownDiskRemoved", kRemoveComplete, broadcast(kNvme), std::nullopt},
        {"DiskThatCannotBeAsked", kArrival, broadcast(L"\\\\?\\gone#{53f56307}"), std::nullopt},
        {"OtherEvent", kNodesChanged, broadcast(kNvme), std::nullopt},
        {"OtherInterfaceClass", kArrival, broadcast(kNvme, kVolumeClass), std::nullopt},
        {"OtherDeviceType", kArrival, broadcast(kNvme, kDiskClass, kVolumeType), std::nullopt},
        {"ShorterThanItsHeader", kArrival, broadcast(kNvme, kDiskClass, kInterfaceType, 20),
         std::nullopt},
        {"NameCutWhereTheSizeEnds", kArrival,
         broadcast(kNvme + L"tail", kDiskClass, kInterfaceType,
                   static_cast<std::uint32_t>(28 + kNvme.size() * 2)),
         DiskChange{Kind::Came, "\\\\.\\PhysicalDrive5"}},
    };
}

class DiskBroadcastTest : public testing::TestWithParam<Broadcast> {};

TEST_P(DiskBroadcastTest, TellsTheDiskThatCameOrWent) {
    const Broadcast& sent = GetParam();
    DiskInterfaces interfaces(numbersOf({{kUsbStick, 2}, {kNvme, 5}}));
    ASSERT_TRUE(interfaces.interpret(kArrival, broadcast(kUsbStick).data()));
    const std::optional<DiskChange> change = interfaces.interpret(sent.event, sent.bytes.data());
    ASSERT_EQ(change.has_value(), sent.change.has_value());
    if (!change) return;
    EXPECT_EQ(change->kind, sent.change->kind);
    EXPECT_EQ(change->devicePath, sent.change->devicePath);
}

INSTANTIATE_TEST_SUITE_P(Broadcasts, DiskBroadcastTest, testing::ValuesIn(broadcasts()),
                         [](const auto& info) { return std::string(info.param.name); });

// A disk there from the start is told when it goes, though it can no longer
// be asked its number; and only once.
TEST(DiskInterfaces, ADiskRememberedAtTheStartIsToldWhenItGoesOnce) {
    std::map<std::wstring, std::uint32_t> present{{kNvme, 0}};
    DiskInterfaces interfaces([&present](const std::wstring& path) -> std::optional<std::uint32_t> {
        const auto found = present.find(path);
        if (found == present.end()) return std::nullopt;
        return found->second;
    });
    interfaces.remember(kNvme);
    present.clear();  // pulled out: its interface opens no more
    const auto removed = broadcast(kNvme);
    const std::optional<DiskChange> change = interfaces.interpret(kRemoveComplete, removed.data());
    ASSERT_TRUE(change);
    EXPECT_EQ(change->kind, DiskChange::Kind::Went);
    EXPECT_EQ(change->devicePath, "\\\\.\\PhysicalDrive0");
    EXPECT_FALSE(interfaces.interpret(kRemoveComplete, removed.data()));
}

TEST(DiskInterfaces, NoBroadcastTellsNothing) {
    DiskInterfaces interfaces(numbersOf({}));
    EXPECT_FALSE(interfaces.interpret(kArrival, nullptr));
}

}  // namespace
