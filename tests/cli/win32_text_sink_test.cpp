#include "cli/win32_text_sink.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

// 测试 盘.img: a name with Chinese characters and a space, as the program
// holds it (UTF-8), as a console takes it (UTF-16) and in code page 936.
const std::string kNameUtf8 = "\xE6\xB5\x8B\xE8\xAF\x95 \xE7\x9B\x98.img\n";
const std::wstring kNameUtf16 = L"\u6D4B\u8BD5 \u76D8.img\n";
const std::string kNameGbk = "\xB2\xE2\xCA\xD4 \xC5\xCC.img\n";

// The UTF-8 in the pieces the buffer hands on: whole, and cut inside a
// character (after the first byte of 测, inside 盘).
const std::vector<std::vector<std::string>> kCuts = {
    {kNameUtf8},
    {kNameUtf8.substr(0, 1), kNameUtf8.substr(1, 8), kNameUtf8.substr(9)},
};

TEST(Win32TextSink, AConsoleGetsTheUtf16OfEveryCharacterHoweverTheTextIsCut) {
    for (const bool json : {false, true}) {
        for (const auto& pieces : kCuts) {
            std::wstring shown;
            Win32TextSink sink([&shown](std::wstring_view text) {
                shown += text;
                return true;
            });
            EXPECT_TRUE(sink.isConsole());
            if (json) sink.carryUtf8();
            for (const std::string& piece : pieces) EXPECT_EQ(sink(piece), 0);
            EXPECT_EQ(shown, kNameUtf16) << "json " << json << ", " << pieces.size() << " pieces";
        }
    }
}

struct FileCase {
    const char* charset;
    bool json;
    std::string utf8;
    std::string written;
};

TEST(Win32TextSink, APipeOrFileGetsTheCodePageOrJsonsUtf8) {
    const std::vector<FileCase> cases = {
        {"CP936", false, kNameUtf8, kNameGbk},
        {"CP936", true, kNameUtf8, kNameUtf8},
        {"CP1252", false, kNameUtf8, "?? ?.img\n"},
        {"CP1252", false, "caf\xC3\xA9\n", "caf\xE9\n"},
        {"CP1252", true, kNameUtf8, kNameUtf8},
        // A byte that is no UTF-8 goes out as it is, as on the other systems.
        {"CP936", false, "a\xFFz", "a\xFFz"},
    };
    for (const FileCase& test : cases) {
        const std::vector<std::vector<std::string>> cuts =
            test.utf8 == kNameUtf8 ? kCuts : std::vector<std::vector<std::string>>{{test.utf8}};
        for (const auto& pieces : cuts) {
            std::string written;
            Win32TextSink sink(
                [&written](std::string_view bytes) {
                    written += bytes;
                    return 0;
                },
                test.charset);
            EXPECT_FALSE(sink.isConsole());
            if (test.json) sink.carryUtf8();
            for (const std::string& piece : pieces) EXPECT_EQ(sink(piece), 0);
            EXPECT_EQ(written, test.written) << test.charset << " json " << test.json;
        }
    }
}

TEST(Win32TextSink, AFailedWriteIsTold) {
    Win32TextSink console([](std::wstring_view) { return false; });
    EXPECT_EQ(console("hits\n"), EIO);
    Win32TextSink file([](std::string_view) { return ENOSPC; }, "CP1252");
    EXPECT_EQ(file("hits\n"), ENOSPC);
}

}  // namespace
