/*
 * Connects the main window to two Windows services: news of disks arriving and leaving, and a
 * restart with administrator rights. The first builds the chain from DiskInterfaces through
 * Win32DriveWatch to the HotPlug that the caller then owns. The second collects the refused drives
 * at once but makes the offer from the event loop.
 */
#include "app/win32_window_host.h"

#include <QString>
#include <QTimer>
#include <memory>
#include <vector>

#include "app/hot_plug.h"
#include "app/win32_drive_watch.h"
#include "browser/administrator_offer.h"
#include "browser/main_form.h"
#include "platform/device_path.h"
#include "platform/win32_device_api.h"
#include "platform/win32_device_name.h"
#include "widgets/app_service.h"
// Last: <windows.h> names its calls by macros the window's own names meet.
#include "platform/win32_elevation.h"
#undef MessageBox

std::unique_ptr<HotPlug> followWindowsDisks(TFmMain& form, Win32DeviceApi& device,
                                            std::function<DriveFacts(const char*)> factsOf) {
    DiskInterfaces interfaces(diskNumberOfInterface);
    // The disks there now, so that their going is told too.
    for (const std::wstring& path : presentDiskInterfaces()) interfaces.remember(path);
    // winId() creates the native window if there is none yet, so there is a handle to register
    // even before the form is shown.
    auto watch = std::make_unique<Win32DriveWatch>(reinterpret_cast<void*>(form.winId()),
                                                   std::move(interfaces));
    // Numbering starts from the paths the device already has.
    return std::make_unique<HotPlug>(std::move(watch), DriveNumbers(device.backingPaths()), device,
                                     form, std::move(factsOf));
}

// The timer's lambda copies refused, which is gone by the time it runs, and has the form as its
// context, so it is dropped if the form is destroyed first.
void offerAdministratorRights(TFmMain& form, const Win32DeviceApi& device) {
    std::vector<QString> refused;
    const std::vector<std::string>& paths = device.backingPaths();
    for (std::size_t n = 0; n < paths.size(); ++n) {
        // A path's index is its drive number; paths that name no Windows device are passed over
        // without a rights check.
        if (namesWindowsDevice(paths[n]) && refusedForRights(paths[n]))
            refused.push_back(QString::fromLatin1(drivePathOf(static_cast<int>(n))));
    }
    if (refused.empty()) return;
    // Over the window, once it shows.
    QTimer::singleShot(0, &form, [&form, refused] {
        AdministratorOffer offer([&form] {
            const Elevation elevation = openAsAdministrator(reinterpret_cast<HWND>(form.winId()));
            // The form closes only once the new process has started; an outcome other than Started
            // or Failed leaves it open without a message.
            if (elevation.outcome == ElevationOutcome::Started) {
                form.close();
            } else if (elevation.outcome == ElevationOutcome::Failed) {
                AppService::current().MessageBox(QString::fromUtf8("无法以管理员身份重新打开：%1")
                                                     .arg(QString::fromStdString(elevation.reason)),
                                                 QString::fromUtf8(kAdministratorOfferCaption),
                                                 MessageIcon::Error);
            }
        });
        offer.drivesRefused(refused);
    });
}
