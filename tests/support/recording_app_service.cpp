#include "tests/support/recording_app_service.h"

void RecordingAppService::MessageBox(const QString& text, const QString& caption,
                                     MessageIcon icon) {
    shown.push_back({text, caption, icon});
}

void RecordingAppService::ProcessMessages() {
    ++processCount;
    if (onProcessMessages) onProcessMessages();
}

void RecordingAppService::ShowException(const QString& message) {
    shown.push_back(
        {exceptionDisplayText(message), QString::fromUtf8(kApplicationTitle), MessageIcon::Error});
}
