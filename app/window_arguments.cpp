#include "app/window_arguments.h"

const char* const kWindowHelp =
    R"(Usage: sectorview [OPTION]... [--] [IMAGE_OR_DEVICE]...

Shows the sectors of up to four disk images or devices, read-only;
without arguments, of the machine's whole disks. An image may be raw or an
EWF (E01), QCOW2, VMDK, VHD or VHDX container.

Options:
  -h, --help     show this help and exit
      --version  show the version and exit
  --             end the options: what follows is an image or device, even
                 when it begins with a dash
)";

const char* const kWindowUsageHint =
    "Usage: sectorview [OPTION]... [--] [IMAGE_OR_DEVICE]...\n"
    "Try 'sectorview --help' for more information.\n";

WindowArguments parseWindowArguments(const std::vector<std::string>& arguments) {
    WindowArguments parsed;
    bool options = true;
    for (const std::string& argument : arguments) {
        if (options && argument == "--") {
            options = false;
        } else if (options && (argument == "-h" || argument == "--help")) {
            return {WindowArguments::Action::Help, {}, {}};
        } else if (options && argument == "--version") {
            return {WindowArguments::Action::Version, {}, {}};
        } else if (options && argument.size() > 1 && argument[0] == '-') {
            return {WindowArguments::Action::Usage,
                    {},
                    (argument[1] == '-' ? "unrecognized option '" : "invalid option '") + argument +
                        "'"};
        } else {
            parsed.paths.push_back(argument);
        }
    }
    return parsed;
}
