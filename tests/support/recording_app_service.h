#pragma once

#include <functional>
#include <vector>

#include "widgets/app_service.h"

// Records instead of showing, for tests.
class RecordingAppService : public AppService {
public:
    struct Shown {
        QString text, caption;
        MessageIcon icon;
    };
    std::vector<Shown> shown;  // the questions too, with the warning icon
    bool answer = false;       // what a question is answered
    int processCount = 0;
    std::function<void()> onProcessMessages;  // run inside ProcessMessages when set

    void ProcessMessages() override;

protected:
    void showBox(const QString& text, const QString& caption, MessageIcon icon) override;
    bool askBox(const QString& text, const QString& caption) override;
};
