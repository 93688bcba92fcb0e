// Linux hands main its arguments as the bytes they were typed in.
#include "app/program_arguments.h"

std::vector<std::string> programArguments(int argc, char* argv[]) {
    return std::vector<std::string>(argv + 1, argv + argc);
}
