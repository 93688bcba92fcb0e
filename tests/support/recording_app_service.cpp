/*
 * Appends each message box to a list and counts the pumping calls, running the hook after the
 * count.
 */
#include "tests/support/recording_app_service.h"

void RecordingAppService::showBox(const QString& text, const QString& caption, MessageIcon icon) {
    shown.push_back({text, caption, icon});
}

void RecordingAppService::ProcessMessages() {
    ++processCount;
    if (onProcessMessages) onProcessMessages();
}
