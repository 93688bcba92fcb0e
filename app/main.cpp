// sectorview [IMAGE_OR_DEVICE ...]: opens the main window on the drives.
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/display_guard.h"
#include "app/hot_plug.h"
#include "app/program_arguments.h"
#if defined(_WIN32)
#include "app/win32_window_host.h"
#else
#include "app/udev_drive_watch.h"
#endif
#include "app/window_arguments.h"
#include "browser/main_form.h"
#include "browser/unreadable_drives.h"
#include "disk/reading_threads.h"
#include "find/find_form.h"
#include "inspect/beside.h"
#include "inspect/files_window.h"
#include "inspect/partition_window.h"
#include "inspect/scan_hits.h"
#include "inspect/structure_window.h"
#include "platform/device_path.h"
#include "platform/drive_identity.h"
#include "platform/drive_map.h"
#if defined(_WIN32)
#include "platform/win32_backend.h"
#else
#include "platform/disk_watch.h"
#include "platform/drive_numbers.h"
#include "platform/linux_backend.h"
#endif
#include "search/seek_form.h"
#include "version.h"
#include "widgets/app_service.h"
#include "widgets/click_list_box.h"

int main(int argc, char* argv[]) {
    // Help, version and mistakes are answered before Qt starts, so they need
    // no display.
    const Result<WindowArguments> parsed = parseWindowArguments(programArguments(argc, argv));
    if (!parsed) {
        std::cerr << "sectorview: " << parsed.reason() << '\n' << kWindowUsageHint;
        return 2;
    }
    const WindowArguments& arguments = *parsed;
    switch (arguments.action) {
        case WindowArguments::Action::Help:
            std::cout << kWindowHelp;
            return 0;
        case WindowArguments::Action::Version:
            std::cout << "sectorview " << kSectorViewVersion << '\n';
            return 0;
        case WindowArguments::Action::Run:
            break;
    }
    // Screen readers reach the window over the accessibility bus even where the
    // desktop has not announced one.
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    // Qt reads none of the arguments: a path may look like one of its options.
    static int qtArgc = 1;
    std::optional<DisplayGuard> noDisplay(std::in_place);
    GuardedApplication application(qtArgc, argv);
    noDisplay.reset();
    application.setApplicationName(QString::fromLatin1(kApplicationTitle));

    const std::vector<std::string>& commandLinePaths = arguments.paths;
    std::vector<std::string> paths;
    try {
        paths = resolveDriveMap(commandLinePaths);
    } catch (const DriveMapError& error) {
        std::cerr << "sectorview: " << error.what() << '\n';
        return 2;
    }
#if defined(_WIN32)
    Win32Backend backend(paths, {"sectorview", std::cerr, true});
    const DriveDirectory& directory = backend.directory();
#else
    // A disk whose node this user may not open is asked of the desktop's
    // disk service, whose agent may ask for a password.
    LinuxBackend backend(
        paths, {"sectorview", std::cerr, true, PasswordAsker::Desktop, arguments.mapFiles});
    LinuxDeviceApi& linuxDevice = backend.linuxDevice();
    const DriveDirectory& directory = linuxDevice;
#endif
    DeviceApi& device = backend.device();

    // An error while the windows are built is shown and ends the program.
    std::unique_ptr<TFmMain> mainForm;
    std::unique_ptr<TFmSeekDisk> seekForm;
    std::unique_ptr<TFmFind> findForm;
    std::unique_ptr<StructureWindow> structureForm;
    std::unique_ptr<PartitionWindow> partitionForm;
    std::unique_ptr<FilesWindow> filesForm;
    try {
        mainForm = std::make_unique<TFmMain>(device);
        seekForm = std::make_unique<TFmSeekDisk>(*mainForm);
        findForm = std::make_unique<TFmFind>(*mainForm);
        structureForm = std::make_unique<StructureWindow>(*mainForm);
        partitionForm = std::make_unique<PartitionWindow>(*mainForm);
        filesForm = std::make_unique<FilesWindow>(*mainForm);
    } catch (const std::exception& error) {
        AppService::current().ShowException(QString::fromUtf8(error.what()));
        return 0;
    } catch (...) {
        AppService::current().ShowException(QString());
        return 0;
    }
    // Each drive list item says which disk it is.
    const auto factsOf = [&directory](const char* devicePath) {
        const std::string path = directory.backingPathOf(devicePath);
        const DriveIdentity identity = identityOfDisk(path);
        return DriveFacts{path, identity.model, identity.serial, directory.formatOf(devicePath)};
    };
    mainForm->describeDrives(factsOf);
    // The machine's disks are followed as they come and go (udev on Linux,
    // the device-change broadcast on Windows); named images and devices never
    // change. Without udev the list stays as it was found.
    std::unique_ptr<HotPlug> hotPlug;
#if defined(_WIN32)
    if (commandLinePaths.empty())
        hotPlug = followWindowsDisks(*mainForm, backend.win32Device(), factsOf);
#else
    if (commandLinePaths.empty()) {
        if (auto watch = DiskWatch::start())
            hotPlug = std::make_unique<HotPlug>(
                std::make_unique<UdevDriveWatch>(std::move(watch).value()),
                DriveNumbers(linuxDevice.backingPaths()), linuxDevice, *mainForm, factsOf);
    }
#endif
    // The hex view's context menu: one line per window beside the main one,
    // with its shortcut from anywhere in the main window, which also brings
    // the window back from the task bar. None covers the drive list and
    // position boxes.
    keepInSightBeside(*mainForm, *mainForm->Panel3);
    mainForm->addViewCommand(QString::fromUtf8("结构(&T)"), QKeySequence(Qt::CTRL | Qt::Key_T),
                             [&structureForm] {
                                 bringBack(*structureForm);
                                 structureForm->open();
                             });
    mainForm->addViewCommand(QString::fromUtf8("分区(&P)"), QKeySequence(Qt::CTRL | Qt::Key_P),
                             [&partitionForm] {
                                 bringBack(*partitionForm);
                                 partitionForm->open();
                             });
    mainForm->addViewCommand(QString::fromUtf8("查找(&F)"), QKeySequence(Qt::CTRL | Qt::Key_F),
                             [form = mainForm.get(), &findForm] {
                                 bringBack(*findForm);
                                 if (!findForm->isVisible()) placeBeside(*findForm, *form);
                                 form->openFindWindow();
                             });
    mainForm->addViewCommand(QString::fromUtf8("文件(&L)"), QKeySequence(Qt::CTRL | Qt::Key_L),
                             [&filesForm] {
                                 bringBack(*filesForm);
                                 filesForm->open();
                             });
    partitionForm->setFilesOpener([&filesForm](std::uint32_t number) {
        bringBack(*filesForm);
        filesForm->openPartition(number);
    });
    // The search's hits show on the partition band as they are found.
    followScanHits(*seekForm->LstBox, mainForm->driveState(), *partitionForm);

    // Placed at the centre of the desktop.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        mainForm->move(screen->availableGeometry().center() - mainForm->rect().center());
    }
    mainForm->show();
    // Without a window manager (a bare X server) nobody else hands the window
    // the keyboard, and its accelerators would not fire.
    mainForm->activateWindow();
#if defined(_WIN32)
    // A disk refused for want of rights: the offer to open again as
    // administrator, once, over the window.
    offerAdministratorRights(*mainForm, backend.win32Device());
#endif

    // Images and devices named on the command line that cannot be read are
    // told in the window too, once, over it.
    std::vector<UnreadableDrive> unreadable;
    for (std::size_t n = 0; n < commandLinePaths.size(); ++n) {
        const Result<void> readable = directory.problemOf(drivePathOf(static_cast<int>(n)));
        if (!readable) unreadable.push_back({commandLinePaths[n], readable.reason()});
    }
    if (!unreadable.empty()) {
        TFmMain* form = mainForm.get();
        QTimer::singleShot(0, form, [form, text = unreadableDrivesText(unreadable)] {
            AppService::current().MessageBox(text, QString::fromUtf8(kUnreadableDrivesCaption),
                                             MessageIcon::Warning);
            // The box may come up before the window was ever active, and
            // then nothing hands the keyboard back to it.
            form->activateWindow();
        });
    }
    application.exec();
    // A scan whose read the kernel still holds (a dying disk retries for
    // half a minute) cannot be called back: the process ends without
    // waiting for it, having written nothing.
    if (ReadingThreads::running() > 0) {
        std::cout.flush();
        std::_Exit(0);
    }
    return 0;
}
