/*
 * Boxes and questions become entries in shown and return at once, so a test can check them without
 * a modal loop.
 */
#include "tests/support/recording_app_service.h"

void RecordingAppService::showBox(const QString& text, const QString& caption, MessageIcon icon) {
    shown.push_back({text, caption, icon});
}

bool RecordingAppService::askBox(const QString& text, const QString& caption) {
    shown.push_back({text, caption, MessageIcon::Warning});
    return answer;
}

void RecordingAppService::ProcessMessages() {
    ++processCount;
    if (onProcessMessages) onProcessMessages();
}
