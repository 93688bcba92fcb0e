#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "disk/chs.h"
#include "disk/find_pattern.h"

// The parsed command line of sectorview-cli:
//   sectorview-cli COMMAND [options] [IMAGE_OR_DEVICE ...]

enum class Command { Drives, Dump, Scan, Explain, Parts, Find, Owner, Files, File };

struct CommandLine {
    std::optional<Command> command;  // none with help: the program's own help
    bool help = false;
    bool version = false;              // --version: nothing else is read
    std::optional<std::uint64_t> lba;  // dump, explain and owner --lba
    std::optional<Chs> chs;            // dump, explain and owner --chs
    std::uint32_t count = 1;           // dump --count
    std::uint32_t drive = 0;           // dump, scan, explain and parts --drive
    bool json = false;                 // drives, scan, explain and parts --json
    std::uint32_t fromCylinder = 0;    // scan --from
    std::uint32_t fromHead = 0;
    std::optional<std::string> mapFile;  // scan and find --map: a ddrescue mapfile of what was read
    // find: the pattern (from --hex, or --text in --encoding, --ignore-case),
    // --at, --from and --to as sectors, --max-hits (0: every hit).
    std::optional<std::string> hex;
    std::optional<std::string> text;
    std::optional<std::string> encoding;
    bool ignoreCase = false;
    std::optional<FindPattern> pattern;
    std::optional<std::uint32_t> atOffset;
    std::optional<std::uint64_t> fromLba;
    std::optional<std::uint64_t> toLba;
    std::uint64_t maxHits = 0;
    // files and file: --partition, the path inside its file system (files:
    // "/" when none is given), and files --deleted.
    std::optional<std::uint32_t> partition;
    std::string volumePath = "/";
    bool deleted = false;
    std::vector<std::string> paths;
    // --mapfile FILE before a path: that image's ddrescue mapfile; one entry
    // per path, "" where none was given.
    std::vector<std::string> mapFiles;
};

// A command line that cannot be run; the message says what is wrong.
class UsageError : public std::runtime_error {
public:
    UsageError(const std::string& message, std::optional<Command> command)
        : std::runtime_error(message), command_(command) {}
    // The command whose help to point at, if it was recognised.
    std::optional<Command> helpCommand() const { return command_; }

private:
    std::optional<Command> command_;
};

// Parses argv (argv[0] is the program). Throws UsageError. A help request is
// returned without checking the rest of the options for completeness; a
// version request is only recognised in place of the command.
[[nodiscard]] CommandLine parseCommandLine(const std::vector<std::string>& args);

[[nodiscard]] const char* commandName(Command command);
