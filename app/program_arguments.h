#pragma once

#include <string>
#include <vector>

// The arguments main was given after the program's name, in UTF-8, each
// system its own way.
[[nodiscard]] std::vector<std::string> programArguments(int argc, char* argv[]);
