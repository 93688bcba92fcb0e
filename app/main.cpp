// sectorview [IMAGE_OR_DEVICE ...]: opens the main window on the drives.
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "browser/main_form.h"
#include "platform/drive_map.h"
#include "platform/faulty_device_api.h"
#include "platform/linux_device_api.h"
#include "search/seek_form.h"
#include "widgets/app_service.h"

namespace {

constexpr const char* kHelp =
    R"(Usage: sectorview [IMAGE_OR_DEVICE ...]

Shows the sectors of up to four disk images or devices, read-only;
without arguments, of the machine's whole disks.

Options:
  -h, --help     show this help and exit
      --version  show the version and exit
)";

// Help and version are answered before Qt starts, so they need no display.
bool answeredInformationRequest(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-h" || argument == "--help") {
            std::cout << kHelp;
            return true;
        }
        if (argument == "--version") {
            std::cout << "sectorview " << SECTORVIEW_VERSION << '\n';
            return true;
        }
    }
    return false;
}

std::vector<std::string> driveMapFrom(const QStringList& arguments) {
    std::vector<std::string> paths;
    for (qsizetype i = 1; i < arguments.size(); ++i) paths.push_back(arguments[i].toStdString());
    return resolveDriveMap(paths);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (answeredInformationRequest(argc, argv)) return 0;
    // Screen readers reach the window over the accessibility bus even where the
    // desktop has not announced one.
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    GuardedApplication application(argc, argv);
    application.setApplicationName(QString::fromLatin1(kApplicationTitle));

    std::vector<std::string> paths;
    try {
        paths = driveMapFrom(QApplication::arguments());
    } catch (const DriveMapError& error) {
        std::cerr << "sectorview: " << error.what() << '\n';
        return 2;
    }
    LinuxDeviceApi linuxDevice(paths, &std::cerr);
    // SECTORVIEW_FAULTS simulates a failing disk for manual checks; unset, it
    // passes everything through.
    const std::unique_ptr<DeviceApi> faultyDevice =
        wrapWithFaultsFromEnvironment(linuxDevice, std::cerr, "sectorview");
    DeviceApi& device = *faultyDevice;

    // An error while the windows are built is shown and ends the program.
    std::unique_ptr<TFmMain> mainForm;
    std::unique_ptr<TFmSeekDisk> seekForm;
    try {
        mainForm = std::make_unique<TFmMain>(device);
        seekForm = std::make_unique<TFmSeekDisk>(*mainForm);
    } catch (const std::exception& error) {
        AppService::current().ShowException(QString::fromUtf8(error.what()));
        return 0;
    } catch (...) {
        AppService::current().ShowException(QString());
        return 0;
    }
    // Placed at the centre of the desktop.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        mainForm->move(screen->availableGeometry().center() - mainForm->rect().center());
    }
    mainForm->show();
    // Without a window manager (a bare X server) nobody else hands the window
    // the keyboard, and its accelerators would not fire.
    mainForm->activateWindow();
    application.exec();
    return 0;
}
