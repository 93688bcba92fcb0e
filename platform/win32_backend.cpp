/*
 * Assembles the Win32 device and the fault wrapper around it.
 */
#include "platform/win32_backend.h"

#include <utility>

#include "platform/faulty_device_api.h"

// win32_ is declared before device_, so it is built first and outlives the wrapper.
Win32Backend::Win32Backend(std::vector<std::string> driveMap, const Options& options)
    : win32_(std::move(driveMap), {options.tellUnreadable ? &options.messages : nullptr,
                                   options.program, nullptr, options.mapFiles}),
      device_(wrapWithFaultsFromEnvironment(win32_, options.messages, options.program)) {}
