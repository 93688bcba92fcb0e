// sectorview [IMAGE_OR_DEVICE ...]: opens the main window on the drives.
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "browser/main_form.h"
#include "browser/unreadable_drives.h"
#include "inspect/partition_window.h"
#include "inspect/scan_hits.h"
#include "inspect/structure_window.h"
#include "platform/device_path.h"
#include "platform/drive_map.h"
#include "platform/linux_backend.h"
#include "search/seek_form.h"
#include "version.h"
#include "widgets/app_service.h"
#include "widgets/click_list_box.h"

namespace {

constexpr const char* kHelp =
    R"(Usage: sectorview [IMAGE_OR_DEVICE ...]

Shows the sectors of up to four disk images or devices, read-only;
without arguments, of the machine's whole disks. An image may be raw or an
EWF (E01), QCOW2, VMDK, VHD or VHDX container.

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
            std::cout << "sectorview " << kSectorViewVersion << '\n';
            return true;
        }
    }
    return false;
}

// The paths after the program's name, as the bytes the system gave: a file
// name need not be valid in any encoding. Qt has taken its own options out.
std::vector<std::string> pathsFrom(int argc, char* argv[]) {
    return std::vector<std::string>(argv + 1, argv + argc);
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

    const std::vector<std::string> commandLinePaths = pathsFrom(argc, argv);
    std::vector<std::string> paths;
    try {
        paths = resolveDriveMap(commandLinePaths);
    } catch (const DriveMapError& error) {
        std::cerr << "sectorview: " << error.what() << '\n';
        return 2;
    }
    // A disk whose node this user may not open is asked of the desktop's
    // disk service, whose agent may ask for a password.
    LinuxBackend backend(paths, {"sectorview", std::cerr});
    DeviceApi& device = backend.device();

    // An error while the windows are built is shown and ends the program.
    std::unique_ptr<TFmMain> mainForm;
    std::unique_ptr<TFmSeekDisk> seekForm;
    std::unique_ptr<StructureWindow> structureForm;
    std::unique_ptr<PartitionWindow> partitionForm;
    try {
        mainForm = std::make_unique<TFmMain>(device);
        seekForm = std::make_unique<TFmSeekDisk>(*mainForm);
        structureForm = std::make_unique<StructureWindow>(*mainForm);
        partitionForm = std::make_unique<PartitionWindow>(*mainForm);
    } catch (const std::exception& error) {
        AppService::current().ShowException(QString::fromUtf8(error.what()));
        return 0;
    } catch (...) {
        AppService::current().ShowException(QString());
        return 0;
    }
    // The hex view's context menu: one line per window beside the main one,
    // with its shortcut from anywhere in the main window.
    mainForm->addViewCommand(QString::fromUtf8("结构(&T)"), QKeySequence(Qt::CTRL | Qt::Key_T),
                             [&structureForm] { structureForm->open(); });
    mainForm->addViewCommand(QString::fromUtf8("分区(&P)"), QKeySequence(Qt::CTRL | Qt::Key_P),
                             [&partitionForm] { partitionForm->open(); });
    // The search's hits show on the partition band as they are found.
    followScanHits(*seekForm->LstBox, mainForm->shownDrive(), *partitionForm);

    // Placed at the centre of the desktop.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        mainForm->move(screen->availableGeometry().center() - mainForm->rect().center());
    }
    mainForm->show();
    // Without a window manager (a bare X server) nobody else hands the window
    // the keyboard, and its accelerators would not fire.
    mainForm->activateWindow();

    // Images and devices named on the command line that cannot be read are
    // told in the window too, once, over it.
    std::vector<UnreadableDrive> unreadable;
    for (std::size_t n = 0; n < commandLinePaths.size(); ++n) {
        const std::string why = backend.directory().problemOf(drivePathOf(static_cast<int>(n)));
        if (!why.empty()) unreadable.push_back({commandLinePaths[n], why});
    }
    if (!unreadable.empty()) {
        QTimer::singleShot(0, mainForm.get(), [text = unreadableDrivesText(unreadable)] {
            AppService::current().MessageBox(text, QString::fromUtf8(kUnreadableDrivesCaption),
                                             MessageIcon::Warning);
        });
    }
    application.exec();
    return 0;
}
