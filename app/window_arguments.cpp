/*
 * Reads the command line in one pass from left to right, pairing each path with the mapfile
 * waiting for it. Help and version return as soon as they are met, so a mistake before them is
 * reported and one after them is not seen.
 */
#include "app/window_arguments.h"

#include <optional>
#include <utility>

const char* const kWindowHelp =
    R"(Usage: sectorview [OPTION]... [--] [IMAGE_OR_DEVICE]...

Shows the sectors of up to four disk images or devices, read-only;
without arguments, of the machine's whole disks. An image may be raw or an
EWF (E01), QCOW2, VMDK, VHD or VHDX container.

Options:
  -h, --help       show this help and exit
      --version    show the version and exit
      --mapfile FILE
                   the GNU ddrescue mapfile of the image that follows: only
                   the areas it marks read ('+') are shown, the others are
                   unreadable sectors
  --               end the options: what follows is an image or device, even
                   when it begins with a dash
)";

const char* const kWindowUsageHint =
    "Usage: sectorview [OPTION]... [--] [IMAGE_OR_DEVICE]...\n"
    "Try 'sectorview --help' for more information.\n";

// For example, "--mapfile a.map x.img y.img" gives the paths x.img and y.img with the mapfiles
// a.map and "".
Result<WindowArguments> parseWindowArguments(const std::vector<std::string>& arguments) {
    WindowArguments parsed;
    bool options = true;
    std::optional<std::string> mapFile;  // given for the next image
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (options && argument == "--mapfile") {
            // The next word is taken as the file name even if it begins with a dash; a second
            // mapfile before any image is refused.
            if (i + 1 >= arguments.size() || mapFile || arguments[i + 1].empty())
                return Failure{"--mapfile FILE goes once before the image it belongs to"};
            mapFile = arguments[++i];
        } else if (options && argument == "--") {
            // A waiting mapfile survives this, so "--mapfile a.map -- -x.img" still pairs the two.
            options = false;
        } else if (options && (argument == "-h" || argument == "--help")) {
            return WindowArguments{WindowArguments::Action::Help, {}, {}};
        } else if (options && argument == "--version") {
            return WindowArguments{WindowArguments::Action::Version, {}, {}};
        } else if (options && argument.size() > 1 && argument[0] == '-') {
            // "--foo" is called unrecognized, "-f" invalid.
            return Failure{(argument[1] == '-' ? "unrecognized option '" : "invalid option '") +
                           argument + "'"};
        } else {
            // A lone "-" counts as a path, as does any word after "--".
            parsed.paths.push_back(argument);
            parsed.mapFiles.push_back(mapFile.value_or(""));
            // Cleared so that the next path does not inherit it.
            mapFile.reset();
        }
    }
    if (mapFile) return Failure{"--mapfile " + *mapFile + " has no image after it"};
    return parsed;
}
