#pragma once

#include <functional>
#include <memory>

#include "browser/drive_description.h"

class HotPlug;
class TFmMain;
class Win32DeviceApi;

// What the window does on Windows beside its drives: it follows the
// machine's disks as they come and go (by the rules of drive_numbers.h),
// and, where a disk is refused for want of rights, offers once to open
// again as administrator, closing when the new window starts.
[[nodiscard]] std::unique_ptr<HotPlug> followWindowsDisks(
    TFmMain& form, Win32DeviceApi& device, std::function<DriveFacts(const char*)> factsOf);
void offerAdministratorRights(TFmMain& form, const Win32DeviceApi& device);
