// The window program's command line: options answered before Qt starts,
// mistakes refused, and "--" ending the options.
#include "app/window_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Action = WindowArguments::Action;
using Words = std::vector<std::string>;

// The first option that settles the outcome wins: "--version" before "--bogus" expects Version and
// no mistake. Only the first "--" is dropped, so {"a.img", "--", "--"} expects the paths "a.img"
// and "--".
TEST(WindowArguments, ReadsOptionsUntilTheDoubleDash) {
    const struct {
        Words arguments;
        Action action;
        // Filled only for Run; {"disk.img", "-h"} expects Help and no paths, although an image
        // came first.
        Words paths;
        std::string mistake;
    } cases[] = {
        {{}, Action::Run, {}, ""},
        {{"disk.img", "/dev/sdb"}, Action::Run, {"disk.img", "/dev/sdb"}, ""},
        {{"--help"}, Action::Help, {}, ""},
        {{"disk.img", "-h"}, Action::Help, {}, ""},
        {{"--version", "--bogus"}, Action::Version, {}, ""},
        {{"--bogus"}, Action::Usage, {}, "unrecognized option '--bogus'"},
        {{"disk.img", "-platform"}, Action::Usage, {}, "invalid option '-platform'"},
        {{"--", "--help", "-x.img"}, Action::Run, {"--help", "-x.img"}, ""},
        {{"a.img", "--", "--"}, Action::Run, {"a.img", "--"}, ""},
        {{"-"}, Action::Run, {"-"}, ""},
    };
    for (const auto& c : cases) {
        const WindowArguments parsed = parseWindowArguments(c.arguments);
        // front() on an empty vector is undefined, and the first row has no words, so it needs a
        // label of its own.
        const std::string shown = c.arguments.empty() ? "(none)" : c.arguments.front();
        EXPECT_EQ(parsed.action, c.action) << shown;
        EXPECT_EQ(parsed.paths, c.paths) << shown;
        EXPECT_EQ(parsed.mistake, c.mistake) << shown;
    }
}

TEST(WindowArguments, GivesEachImageTheMapfileBeforeIt) {
    const struct {
        Words arguments;
        Action action;
        // One entry per image in image order, "" where no mapfile came before it: a.map goes to
        // a.img alone, so b.img after it gets "". Usage rows expect an empty list.
        Words mapFiles;
        std::string mistake;
    } cases[] = {
        {{"--mapfile", "a.map", "a.img", "b.img"}, Action::Run, {"a.map", ""}, ""},
        {{"a.img", "--mapfile", "b.map", "b.img"}, Action::Run, {"", "b.map"}, ""},
        {{"--mapfile", "a.map"}, Action::Usage, {}, "--mapfile a.map has no image after it"},
        {{"--mapfile"},
         Action::Usage,
         {},
         "--mapfile FILE goes once before the image it belongs to"},
        {{"--mapfile", "a.map", "--mapfile", "b.map", "a.img"},
         Action::Usage,
         {},
         "--mapfile FILE goes once before the image it belongs to"},
    };
    for (const auto& c : cases) {
        const WindowArguments parsed = parseWindowArguments(c.arguments);
        // back() needs at least one word, so a row with no arguments cannot join this table
        // without a fallback label.
        EXPECT_EQ(parsed.action, c.action) << c.arguments.back();
        EXPECT_EQ(parsed.mapFiles, c.mapFiles) << c.arguments.back();
        EXPECT_EQ(parsed.mistake, c.mistake) << c.arguments.back();
    }
}

}  // namespace
