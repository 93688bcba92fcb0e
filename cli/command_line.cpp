#include "cli/command_line.h"

#include <array>
#include <functional>
#include <string_view>

#include "cli/number_arg.h"
#include "cli/shown_text.h"
#include "disk/drive_state.h"

namespace {

struct CommandEntry {
    const char* name;
    Command command;
};

constexpr std::array kCommands{
    CommandEntry{"drives", Command::Drives}, CommandEntry{"dump", Command::Dump},
    CommandEntry{"scan", Command::Scan},     CommandEntry{"explain", Command::Explain},
    CommandEntry{"parts", Command::Parts},   CommandEntry{"find", Command::Find},
    CommandEntry{"owner", Command::Owner},   CommandEntry{"files", Command::Files},
    CommandEntry{"file", Command::File}};

std::optional<Command> findCommand(std::string_view name) {
    for (const auto& entry : kCommands) {
        if (name == entry.name) return entry.command;
    }
    return std::nullopt;
}

// Applies one option's value to the command line; throws UsageError.
using Apply = std::function<void(CommandLine&, const std::string& value)>;

// The commands an option belongs to, one bit each.
constexpr unsigned bitOf(Command command) {
    return 1u << static_cast<unsigned>(command);
}

// Two entries may share a name when their commands differ: --from takes C,H for scan and a sector
// number for find.
struct OptionEntry {
    const char* name;
    unsigned allowed;  // bitOf each command that takes it
    Apply apply;
    bool flag = false;  // takes no value
};

[[noreturn]] void fail(const std::string& message, Command command) {
    throw UsageError(message, command);
}

std::uint32_t numberOf(const std::string& option, const std::string& value, Command command) {
    const auto number = parseUnsigned32(value);
    if (!number) {
        fail(option + " needs an unsigned 32-bit number (decimal or 0x hex), not '" + value + "'",
             command);
    }
    return *number;
}

// shape is only the wording for the message, while count is what the parser is asked for, so the
// two must change together.
std::vector<std::uint32_t> numbersOf(const std::string& option, const std::string& value,
                                     std::size_t count, const char* shape, Command command) {
    auto numbers = parseNumberList(value, count);
    if (!numbers) {
        fail(option + " needs " + shape + " (unsigned 32-bit numbers, decimal or 0x hex), not '" +
                 value + "'",
             command);
    }
    return *numbers;
}

// The commands that read one sector at --lba or --chs.
constexpr unsigned kAtSector =
    bitOf(Command::Dump) | bitOf(Command::Explain) | bitOf(Command::Owner);
// The commands about the files of one partition.
constexpr unsigned kInPartition = bitOf(Command::Files) | bitOf(Command::File);

std::uint64_t sectorOf(const std::string& option, const std::string& value) {
    const auto number = parseUnsigned64(value);
    if (!number) {
        fail(option + " needs a sector number (unsigned 64-bit, decimal or 0x hex), not '" + value +
                 "'",
             Command::Find);
    }
    return *number;
}

constexpr unsigned kFind = bitOf(Command::Find);

// The options of find besides --drive and --json.
void addFindOptions(std::vector<OptionEntry>& options) {
    // Makes a function that stores the value unchanged in the given member. Judging it waits for
    // completeFind, since --text cannot be encoded before a later --encoding has been seen.
    const auto text = [](std::optional<std::string> CommandLine::*field) {
        return [field](CommandLine& line, const std::string& value) { line.*field = value; };
    };
    options.push_back({"--hex", kFind, text(&CommandLine::hex)});
    options.push_back({"--text", kFind, text(&CommandLine::text)});
    options.push_back({"--encoding", kFind, text(&CommandLine::encoding)});
    // The closing true marks a flag: the parser takes no argument for it and passes an empty
    // value, which the function ignores.
    options.push_back({"--ignore-case", kFind,
                       [](CommandLine& line, const std::string&) { line.ignoreCase = true; },
                       true});
    options.push_back({"--at", kFind, [](CommandLine& line, const std::string& value) {
                           line.atOffset = numberOf("--at", value, Command::Find);
                       }});
    options.push_back({"--from", kFind, [](CommandLine& line, const std::string& value) {
                           line.fromLba = sectorOf("--from", value);
                       }});
    options.push_back({"--to", kFind, [](CommandLine& line, const std::string& value) {
                           line.toLba = sectorOf("--to", value);
                       }});
    options.push_back({"--max-hits", kFind, [](CommandLine& line, const std::string& value) {
                           const auto number = parseUnsigned64(value);
                           if (!number || *number == 0) {
                               fail("--max-hits needs a number of at least 1, not '" + value + "'",
                                    Command::Find);
                           }
                           line.maxHits = *number;
                       }});
}

const std::vector<OptionEntry>& options() {
    static const std::vector<OptionEntry> options = [] {
        std::vector<OptionEntry> all{
            OptionEntry{
                "--lba", kAtSector,
                [](CommandLine& line, const std::string& value) {
                    const auto lba = parseUnsigned64(value);
                    if (!lba) {
                        fail("--lba needs an unsigned 64-bit number (decimal or 0x hex), not '" +
                                 value + "'",
                             *line.command);
                    }
                    line.lba = *lba;
                }},
            OptionEntry{"--chs", kAtSector,
                        [](CommandLine& line, const std::string& value) {
                            const auto n = numbersOf("--chs", value, 3, "C,H,S", *line.command);
                            line.chs = Chs{n[0], n[1], n[2]};
                        }},
            OptionEntry{"--count", bitOf(Command::Dump),
                        [](CommandLine& line, const std::string& value) {
                            line.count = numberOf("--count", value, Command::Dump);
                            if (line.count == 0) fail("--count must be at least 1", Command::Dump);
                        }},
            OptionEntry{
                "--drive",
                kAtSector | bitOf(Command::Scan) | bitOf(Command::Parts) | kFind | kInPartition,
                [](CommandLine& line, const std::string& value) {
                    line.drive = numberOf("--drive", value, *line.command);
                    if (line.drive >= kDriveCount) {
                        fail("--drive must be 0 to 3, not " + value, *line.command);
                    }
                }},
            OptionEntry{"--from", bitOf(Command::Scan),
                        [](CommandLine& line, const std::string& value) {
                            const auto n = numbersOf("--from", value, 2, "C,H", Command::Scan);
                            line.fromCylinder = n[0];
                            line.fromHead = n[1];
                        }},
            OptionEntry{"--json",
                        bitOf(Command::Drives) | bitOf(Command::Scan) | bitOf(Command::Explain) |
                            bitOf(Command::Parts) | kFind | bitOf(Command::Owner) | kInPartition,
                        [](CommandLine& line, const std::string&) { line.json = true; }, true},
            OptionEntry{"--partition", kInPartition,
                        [](CommandLine& line, const std::string& value) {
                            line.partition = numberOf("--partition", value, *line.command);
                        }},
            OptionEntry{"--deleted", bitOf(Command::Files),
                        [](CommandLine& line, const std::string&) { line.deleted = true; }, true},
        };
        all.push_back({"--map", bitOf(Command::Scan) | kFind,
                       [](CommandLine& line, const std::string& value) {
                           if (value.empty()) fail("--map needs a file name", *line.command);
                           line.mapFile = value;
                       }});
        addFindOptions(all);
        return all;
    }();
    return options;
}

// An option that belongs to other commands is not found either, so --count after scan is reported
// as unknown for scan.
const OptionEntry* findOption(std::string_view name, Command command) {
    for (const auto& option : options()) {
        if (name == option.name && (option.allowed & bitOf(command)) != 0) {
            return &option;
        }
    }
    return nullptr;
}

// The pattern of find, from --hex or --text; a pattern that cannot be one
// is a usage error with the reason.
void completeFind(CommandLine& line) {
    if (line.hex.has_value() == line.text.has_value()) {
        fail("find needs --hex BYTES or --text STRING, one of them", Command::Find);
    }
    if (line.hex && (line.encoding || line.ignoreCase)) {
        fail("--encoding and --ignore-case go with --text, not --hex", Command::Find);
    }
    if (line.fromLba && line.toLba && *line.fromLba > *line.toLba) {
        fail("--from " + std::to_string(*line.fromLba) + " lies after --to " +
                 std::to_string(*line.toLba),
             Command::Find);
    }
    Result<FindPattern> parsed = [&line]() -> Result<FindPattern> {
        if (line.hex) return parseHexPattern(*line.hex);
        const auto encoding = encodingNamed(line.encoding.value_or("utf-8"));
        if (!encoding) {
            fail("--encoding must be utf-8, utf-16le, gbk or latin-1, not '" + *line.encoding + "'",
                 Command::Find);
        }
        // Typed in the terminal's charset; the encoding is what is looked for.
        const auto typed = typedText(*line.text);
        if (!typed) {
            fail("--text is not valid " + charsetTakenName() + ", the character set of the locale",
                 Command::Find);
        }
        return encodeTextPattern(*typed, *encoding, line.ignoreCase);
    }();
    if (!parsed) fail(parsed.reason(), Command::Find);
    line.pattern = std::move(parsed).value();
}

// files and file: the partition, and the path in it before the drives. A
// folder for files is the first of two or more; one alone is the drive.
void completeInPartition(CommandLine& line) {
    const Command command = *line.command;
    if (!line.partition) fail(std::string(commandName(command)) + " needs --partition K", command);
    const std::size_t least = command == Command::File ? 1 : 2;
    if (line.paths.size() < least) {
        if (command == Command::File)
            fail("file needs the PATH of a file in the partition", command);
        return;
    }
    if (!line.mapFiles.front().empty()) {
        fail("--mapfile goes before an image, not before the path " + line.paths.front(), command);
    }
    line.volumePath = line.paths.front();
    line.paths.erase(line.paths.begin());
    line.mapFiles.erase(line.mapFiles.begin());
}

void checkComplete(CommandLine& line) {
    const Command command = *line.command;
    if (command == Command::Find) {
        completeFind(line);
        return;
    }
    if ((bitOf(command) & kInPartition) != 0) {
        completeInPartition(line);
        return;
    }
    if ((bitOf(command) & kAtSector) == 0) return;
    if (line.lba && line.chs) fail("--lba and --chs cannot be used together", command);
    if (!line.lba && !line.chs) {
        fail(std::string(commandName(command)) + " needs --lba N or --chs C,H,S", command);
    }
    if (line.lba && line.count - 1 > UINT64_MAX - *line.lba) {
        fail("--count runs past sector 18446744073709551615", Command::Dump);
    }
}

}  // namespace

const char* commandName(Command command) {
    return kCommands[static_cast<int>(command)].name;
}

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    // args[0] is the program, so a command needs at least two entries.
    if (args.size() < 2) throw UsageError("no command given", std::nullopt);
    const std::string& first = args[1];
    // In the command's place, help and version end the parsing at once, and later arguments are
    // not looked at.
    if (first == "-h" || first == "--help") {
        line.help = true;
        return line;
    }
    if (first == "--version") {
        line.version = true;
        return line;
    }
    line.command = findCommand(first);
    if (!line.command) throw UsageError("unknown command '" + first + "'", std::nullopt);
    const Command command = *line.command;

    std::vector<std::string> seen;
    bool optionsEnded = false;
    std::optional<std::string> mapFile;  // for the path that comes next
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" and an empty argument count as paths, and after "--" so does anything that
        // begins with a dash.
        if (optionsEnded || arg.size() < 2 || arg.front() != '-') {
            line.paths.push_back(arg);
            // Pushed for each path, empty when it has no map, so that paths and mapFiles keep the
            // same length and share their indexes.
            line.mapFiles.push_back(mapFile.value_or(""));
            mapFile.reset();
            continue;
        }
        // Kept out of the option table because it belongs to the path after it and may come again
        // for the next path, while a table option is refused the second time.
        if (arg == "--mapfile" || arg.rfind("--mapfile=", 0) == 0) {
            if (mapFile) fail("--mapfile is given twice for one image", command);
            // "--mapfile" is 9 characters long, so in a longer argument the equals sign is at
            // index 9 and the value starts at 10. "--mapfile=" alone gives an empty value, refused
            // below.
            if (arg.size() > 9) {
                mapFile = arg.substr(10);
            } else if (i + 1 < args.size()) {
                mapFile = args[++i];
            } else {
                fail("--mapfile needs a value", command);
            }
            // In line.mapFiles an empty name means no map, so one given by the user would be lost
            // silently.
            if (mapFile->empty()) fail("--mapfile needs a file name", command);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-h" || arg == "--help") {
            // The loop goes on, so an unknown option still throws on a line that asks for help.
            line.help = true;
        } else {
            // "--name value" or "--name=value".
            const std::size_t equals = arg.find('=');
            // Without an equals sign, substr up to npos takes the whole argument. The first one
            // splits, so --text=a=b looks for "a=b".
            const std::string name = arg.substr(0, equals);
            const OptionEntry* option = findOption(name, command);
            if (!option) {
                fail("unknown option '" + name + "' for " + commandName(command), command);
            }
            std::string value;
            // A flag must leave the next argument alone: in "find --ignore-case disk.img" the file
            // stays a path.
            if (option->flag) {
                if (equals != std::string::npos) fail(name + " takes no value", command);
            } else if (equals != std::string::npos) {
                value = arg.substr(equals + 1);
            } else if (i + 1 < args.size()) {
                // The next argument is taken whatever it looks like, so a value may begin with a
                // dash: "--text --json" looks for "--json".
                value = args[++i];
            } else {
                fail(name + " needs a value", command);
            }
            // seen holds names without values, so "--lba=1" and "--lba 2" count as the same
            // option.
            for (const auto& earlier : seen) {
                if (earlier == name) fail(name + " is given twice", command);
            }
            seen.push_back(name);
            option->apply(line, value);
        }
    }
    // A map still held here had no path after it. A line that asks for help will not run, so it
    // may stay incomplete.
    if (mapFile && !line.help) {
        fail("--mapfile " + *mapFile + " names the map of the image after it, and none follows",
             command);
    }
    if (!line.help) checkComplete(line);
    return line;
}
