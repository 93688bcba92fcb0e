#pragma once

#include <optional>
#include <string>

#include "cli/command_line.h"

// The help of the program (no command) or of one command.
[[nodiscard]] std::string helpText(std::optional<Command> command);

// The line that points a user at the help after a usage error.
[[nodiscard]] std::string helpHint(std::optional<Command> command);
