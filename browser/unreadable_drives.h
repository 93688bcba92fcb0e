#pragma once

#include <QString>
#include <string>
#include <vector>

// What the window tells at start-up of the images and devices named on its
// command line that cannot be read, each with its reason.
struct UnreadableDrive {
    std::string path;  // as the command line gave it: bytes, in no particular encoding
    std::string reason;
};

// The text of the box, or "" when every path could be read.
[[nodiscard]] QString unreadableDrivesText(const std::vector<UnreadableDrive>& drives);

inline constexpr char kUnreadableDrivesCaption[] = "提示";
