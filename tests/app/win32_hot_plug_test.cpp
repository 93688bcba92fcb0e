// Disks coming and going on Windows, from the device-change broadcast to
// the drive list: a double of WM_DEVICECHANGE, laid out as documented,
// goes through the watch's native event filter, the drive-numbering rules
// and HotPlug, and the window lists a disk that came and marks one that
// went 已移除, as on Linux.
#include <QListWidgetItem>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/hot_plug.h"
#include "app/win32_drive_watch.h"
#include "browser/main_form_texts.h"
#include "platform/pluggable_drives.h"
#include "tests/browser/form_fixture.h"
#include "widgets/click_list_box.h"
// Last: <windows.h> names its calls by macros the window's own names meet.
#include <windows.h>
// After <windows.h>, whose types it uses:
#include <dbt.h>

namespace {

const GUID kDiskClass = {
    0x53f56307, 0xb6bf, 0x11d0, {0x94, 0xf2, 0x00, 0xa0, 0xc9, 0x1e, 0xfb, 0x8b}};
const std::wstring kStick =
    L"\\\\?\\USBSTOR#Disk&Ven_Stick#1#{53f56307-b6bf-11d0-94f2-00a0c91efb8b}";
const std::wstring kFirstDisk =
    L"\\\\?\\SCSI#Disk&Ven_First#1#{53f56307-b6bf-11d0-94f2-00a0c91efb8b}";

std::vector<unsigned char> broadcast(const std::wstring& name) {
    const auto size = static_cast<std::uint32_t>(28 + (name.size() + 1) * 2);
    const std::uint32_t type = DBT_DEVTYP_DEVICEINTERFACE;
    std::vector<unsigned char> bytes(size, 0);
    std::memcpy(bytes.data(), &size, 4);
    std::memcpy(bytes.data() + 4, &type, 4);
    std::memcpy(bytes.data() + 12, &kDiskClass, 16);
    std::memcpy(bytes.data() + 28, name.c_str(), name.size() * 2);
    return bytes;
}

// The backend's side: what it was told to read and to stop reading.
struct RecordedDrives : PluggableDrives {
    std::map<std::size_t, std::string> plugged;
    std::vector<std::size_t> gone;
    void plugDrive(std::size_t drive, const std::string& path) override { plugged[drive] = path; }
    void markGone(std::size_t drive) override { gone.push_back(drive); }
};

class Win32HotPlugTest : public MainFormTest {
protected:
    void send(Win32DriveWatch& watch, WPARAM event, const std::wstring& interfacePath) {
        std::vector<unsigned char> bytes = broadcast(interfacePath);
        MSG message{};
        message.hwnd = window;
        message.message = WM_DEVICECHANGE;
        message.wParam = event;
        message.lParam = reinterpret_cast<LPARAM>(bytes.data());
        qintptr result = 0;
        EXPECT_FALSE(watch.nativeEventFilter("windows_generic_MSG", &message, &result));
    }
    // A window of its own, which the broadcasts are addressed to.
    HWND window =
        CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ~Win32HotPlugTest() override { DestroyWindow(window); }
};

TEST_F(Win32HotPlugTest, ADiskThatComesIsListedAndOneThatGoesIsMarkedGone) {
    addDrive(0, 3, 4, 5);
    TFmMain& fm = open();
    ASSERT_EQ(driveItems(), QStringList{"\\\\.\\PhysicalDrive0"});
    const std::map<std::wstring, std::uint32_t> numbers{{kFirstDisk, 0}, {kStick, 3}};
    DiskInterfaces interfaces([numbers](const std::wstring& path) -> std::optional<std::uint32_t> {
        const auto found = numbers.find(path);
        if (found == numbers.end()) return std::nullopt;
        return found->second;
    });
    interfaces.remember(kFirstDisk);
    auto owned = std::make_unique<Win32DriveWatch>(window, std::move(interfaces));
    Win32DriveWatch& watch = *owned;
    RecordedDrives drives;
    HotPlug hotPlug(std::move(owned), DriveNumbers({"\\\\.\\PhysicalDrive0"}), drives, fm,
                    [](const char* path) {
                        return DriveFacts{path, "", "", "raw"};
                    });

    // The stick is \\.\PhysicalDrive3 to Windows, and drive 1 here.
    addDrive(1, 2, 2, 4);
    send(watch, DBT_DEVICEARRIVAL, kStick);
    EXPECT_EQ(drives.plugged, (std::map<std::size_t, std::string>{{1, "\\\\.\\PhysicalDrive3"}}));
    EXPECT_EQ(driveItems(), (QStringList{"\\\\.\\PhysicalDrive0", "\\\\.\\PhysicalDrive1"}));

    send(watch, DBT_DEVICEREMOVECOMPLETE, kFirstDisk);
    EXPECT_EQ(drives.gone, std::vector<std::size_t>{0});
    QListWidgetItem* gone = fm.ListDriver->item(0);
    EXPECT_FALSE(gone->flags() & Qt::ItemIsEnabled);
    EXPECT_EQ(gone->data(Qt::AccessibleDescriptionRole).toString(),
              QString::fromUtf8(kDriveGoneText));
    EXPECT_EQ(driveItems().size(), 2);
    EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
