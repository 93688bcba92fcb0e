// The window program's command line: options answered before Qt starts,
// mistakes refused, and "--" ending the options.
#include "app/window_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Action = WindowArguments::Action;
using Words = std::vector<std::string>;

// The first help or version option settles the result: "--version" followed by "--bogus" still
// gives Version, and "disk.img" before "-h" is dropped from the paths. Only the first "--" is
// consumed, so a second one becomes a path, as does a lone "-".
TEST(WindowArguments, ReadsOptionsUntilTheDoubleDash) {
    const struct {
        Words arguments;
        Action action;
        Words paths;
    } cases[] = {
        {{}, Action::Run, {}},
        {{"disk.img", "/dev/sdb"}, Action::Run, {"disk.img", "/dev/sdb"}},
        {{"--help"}, Action::Help, {}},
        {{"disk.img", "-h"}, Action::Help, {}},
        {{"--version", "--bogus"}, Action::Version, {}},
        {{"--", "--help", "-x.img"}, Action::Run, {"--help", "-x.img"}},
        {{"a.img", "--", "--"}, Action::Run, {"a.img", "--"}},
        {{"-"}, Action::Run, {"-"}},
    };
    for (const auto& c : cases) {
        const auto parsed = parseWindowArguments(c.arguments);
        // front() on an empty vector is undefined, and the first case has no arguments.
        const std::string shown = c.arguments.empty() ? "(none)" : c.arguments.front();
        // The assertion has to stop the test here, because the lines below dereference parsed.
        ASSERT_TRUE(parsed) << shown << ": " << parsed.reason();
        EXPECT_EQ(parsed->action, c.action) << shown;
        EXPECT_EQ(parsed->paths, c.paths) << shown;
    }
}

// mapFiles runs parallel to the images, with an empty string for an image that has none. A mapfile
// serves just the next image: in the first case a.img takes "a.map" and b.img gets "".
TEST(WindowArguments, GivesEachImageTheMapfileBeforeIt) {
    const struct {
        Words arguments;
        Words mapFiles;
    } cases[] = {
        {{"--mapfile", "a.map", "a.img", "b.img"}, {"a.map", ""}},
        {{"a.img", "--mapfile", "b.map", "b.img"}, {"", "b.map"}},
    };
    for (const auto& c : cases) {
        const auto parsed = parseWindowArguments(c.arguments);
        ASSERT_TRUE(parsed) << c.arguments.back() << ": " << parsed.reason();
        EXPECT_EQ(parsed->action, Action::Run) << c.arguments.back();
        EXPECT_EQ(parsed->mapFiles, c.mapFiles) << c.arguments.back();
    }
}

// Reading stops at the first mistake, so "--bogus" before "--help" is refused. A mapfile still
// waiting when the arguments end is named in the message.
TEST(WindowArguments, RefusesAMistakeSayingWhatIsWrong) {
    const struct {
        Words arguments;
        std::string mistake;
    } cases[] = {
        {{"--bogus"}, "unrecognized option '--bogus'"},
        {{"disk.img", "-platform"}, "invalid option '-platform'"},
        {{"--bogus", "--help"}, "unrecognized option '--bogus'"},
        {{"--mapfile", "a.map"}, "--mapfile a.map has no image after it"},
        {{"--mapfile"}, "--mapfile FILE goes once before the image it belongs to"},
        {{"--mapfile", "a.map", "--mapfile", "b.map", "a.img"},
         "--mapfile FILE goes once before the image it belongs to"},
    };
    for (const auto& c : cases) {
        const auto parsed = parseWindowArguments(c.arguments);
        EXPECT_FALSE(parsed) << c.arguments.back();
        // The whole text is compared, so rewording a message in the parser means changing its row
        // here.
        EXPECT_EQ(parsed.reason(), c.mistake) << c.arguments.back();
    }
}

}  // namespace
