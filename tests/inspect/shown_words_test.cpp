// shown(): the decoders' typed words in the Chinese of the translations
// inspect carries, each argument shown in turn.
#include "inspect/shown_words.h"
#include "inspect/structure_text.h"

#include <gtest/gtest.h>

#include "structures/model/read_failure.h"

namespace {

// One row of the table: typed words and the exact text shown() must give for them, so a new rule
// about wording needs a new row and no new code.
struct ShownCase {
    // Printed when the row fails; every row is compared on the same line, so this alone tells
    // which one it was.
    const char* what;
    Words words;
    // UTF-8 bytes, decoded with fromUtf8 before the comparison because shown() gives a QString.
    const char* expected;
};

TEST(ShownInChinese, SaysEachPhraseWithItsArguments) {
    // Used twice: alone it must give "分区项 2", and as the argument of a phrase without a
    // translation it must still come out in Chinese inside the English.
    const Words entry = say(SV_WORDS("partition-table", "partition entry %1"), {literal("2")});
    // Places are filled by number, not by order: with 8 and 4096, a translation that puts %2 first
    // gives 4096 before 8. The count in sayCount picks the form and fills %n, but leaves %1 to the
    // arguments, so count 3 with "2" still shows 2.
    const ShownCase cases[] = {
        {"a literal is shown as it is", literal("BPB_BytsPerSec"), "BPB_BytsPerSec"},
        {"a literal in Chinese stays whole", literal("数据"), "数据"},
        {"a phrase", entry, "分区项 2"},
        {"a phrase inside a phrase inside a phrase",
         say(SV_WORDS("partition-table", "%1, sectors %2 to %3 (%4)"),
             {literal("Linux (0x83)"), literal("2048"), literal("67583"),
              say(SV_WORDS("partition-table", "%1 sectors, %2"),
                  {literal("65536"), literal("32.0 MiB")})}),
         "Linux (0x83)，扇区 2048 到 67583（65536 扇区，32.0 MiB）"},
        {"arguments the Chinese takes in another order",
         say(SV_WORDS("fat", "the last %1 bytes of a %2-byte exFAT sector"),
             {literal("8"), literal("4096")}),
         "4096 字节 exFAT 扇区的最后 8 字节"},
        {"an argument's own %1 is not filled again",
         say(SV_WORDS("fat", "volume label %1"), {literal("%1 %2")}), "卷标 %1 %2"},
        {"an argument missing leaves its place written",
         say(SV_WORDS("partition-table", "partition entry %1")), "分区项 %1"},
        {"a phrase looked up in its own context only",
         say(SV_WORDS("gpt", "partition entry %1"), {literal("2")}), "partition entry 2"},
        {"a phrase the translations lack is said in English, its arguments in Chinese",
         say(SV_WORDS("fat", "no such phrase: %1"), {entry}), "no such phrase: 分区项 2"},
        {"a count still finds a phrase whose Chinese has one form",
         sayCount(SV_WORDS("partition-table", "partition entry %1"), 3, {literal("2")}),
         "分区项 2"},
        {"a count the translations lack picks its English form",
         sayCount(SV_WORDS("fat", "%n lost sector|%n lost sectors"), 1), "1 lost sector"},
        {"and its plural", sayCount(SV_WORDS("fat", "%n lost sector|%n lost sectors"), 7),
         "7 lost sectors"},
    };
    // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it.
    for (const auto& c : cases) EXPECT_EQ(shown(c.words), QString::fromUtf8(c.expected)) << c.what;
}

// A failed read is said in Chinese by its kind; the device's own words, even
// English ones that read like a phrase, are shown as it gave them.
TEST(ShownInChinese, SaysAFailedReadByItsKind) {
    const struct {
        Failure<ReadFailure> failure;
        const char* expected;
    } cases[] = {
        {{"Input/output error", ReadFailure::Device}, "Input/output error"},
        {{"past the drive's end", ReadFailure::Device}, "past the drive's end"},
        {{"the read failed", ReadFailure::DeviceSilent}, "读取失败"},
        {{"sector 9 lies past the drive's last sector, 7", ReadFailure::PastEnd}, "超出磁盘末尾"},
        {{"too many sectors for one read", ReadFailure::TooManySectors}, "一次读取的扇区过多"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown(readFailureWords(c.failure)), QString::fromUtf8(c.expected))
            << c.failure.reason;
    }
}

}  // namespace

namespace {

// An unreadable sector's heading says the failure as the words above do: a
// device that gave no reason reads in Chinese, never the English fallback.
TEST(ShownInChinese, AnUnreadableSectorIsHeadedWithItsFailure) {
    EXPECT_EQ(unreadableHeading(7, {"the read failed", ReadFailure::DeviceSilent}),
              QStringLiteral("扇区 7：无法读取：读取失败"));
    EXPECT_EQ(unreadableHeading(7, {"Input/output error", ReadFailure::Device}),
              QStringLiteral("扇区 7：无法读取：Input/output error"));
}

}  // namespace
