/*
 * Puts a recording service in place of the installed one and restores the former on destruction,
 * so nested scopes must end in reverse order.
 */
#pragma once

#include "platform/controls/app_service.h"

// Installs a RecordingAppService for the lifetime of a test.
class ScopedRecordingService {
public:
    ScopedRecordingService() : previous_(AppService::Install(&service)) {}
    ~ScopedRecordingService() { AppService::Install(previous_); }
    ScopedRecordingService(const ScopedRecordingService&) = delete;
    ScopedRecordingService& operator=(const ScopedRecordingService&) = delete;

    // Declared before previous_, so it is fully built when its address is installed.
    RecordingAppService service;

private:
    AppService* previous_;
};
