/*
 * Swaps in its own recorder when built and puts back the service that install returned when
 * destroyed, so nested scopes unwind in reverse order.
 */
#pragma once

#include "tests/support/recording_app_service.h"
#include "widgets/app_service.h"

// Installs a RecordingAppService for the lifetime of a test.
class ScopedRecordingService {
public:
    // service is declared before previous_, so it is already constructed when its address is
    // installed.
    ScopedRecordingService() : previous_(AppService::install(&service)) {}
    ~ScopedRecordingService() { AppService::install(previous_); }
    ScopedRecordingService(const ScopedRecordingService&) = delete;
    ScopedRecordingService& operator=(const ScopedRecordingService&) = delete;

    RecordingAppService service;

private:
    AppService* previous_;
};
