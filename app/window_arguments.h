#pragma once

#include <string>
#include <vector>

#include "platform/result/result.h"

// The window program's command line, read before Qt starts so that help,
// version and mistakes need no display: -h/--help, --version, "--" ending
// the options, and the images or devices, each after the ddrescue mapfile
// given for it ("--mapfile FILE" just before it). Qt takes no option from it; its
// settings come from the environment (QT_QPA_PLATFORM, QT_SCALE_FACTOR).
struct WindowArguments {
    enum class Action { Run, Help, Version };
    Action action = Action::Run;
    std::vector<std::string> paths;     // as the system gave them: bytes
    std::vector<std::string> mapFiles;  // one per path, "" for none
};

// The arguments, or the mistake in them as the reason.
[[nodiscard]] Result<WindowArguments> parseWindowArguments(
    const std::vector<std::string>& arguments);

// The help text, and the one line pointing to it after a mistake.
extern const char* const kWindowHelp;
extern const char* const kWindowUsageHint;
