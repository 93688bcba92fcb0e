// A drive's trouble is told once however often it is found, until the drive
// stands for another disk; a drive opened since has none.
#include "platform/drive_problems.h"

#include <gtest/gtest.h>

namespace {

constexpr char kDrive1[] = "\\\\.\\PhysicalDrive1";

TEST(DriveProblemsTest, TellsADrivesTroubleOnceUntilItIsForgotten) {
    DriveProblems problems;
    EXPECT_TRUE(problems.record(1, "Permission denied"));
    EXPECT_FALSE(problems.record(1, "No such file or directory")) << "told already";
    EXPECT_EQ(problems.problemOf(kDrive1).reason(), "No such file or directory");

    problems.clear(1);
    EXPECT_TRUE(problems.problemOf(kDrive1));
    EXPECT_FALSE(problems.record(1, "gone")) << "an open between does not tell it again";

    problems.forget(1);
    EXPECT_TRUE(problems.problemOf(kDrive1));
    EXPECT_TRUE(problems.record(1, "gone")) << "another disk's trouble is news";
}

TEST(DriveProblemsTest, KeepsEachDrivesOwn) {
    DriveProblems problems;
    EXPECT_TRUE(problems.record(0, "busy"));
    EXPECT_TRUE(problems.record(1, "gone"));
    EXPECT_EQ(problems.problemOf("\\\\.\\PhysicalDrive0").reason(), "busy");
    EXPECT_EQ(problems.problemOf(kDrive1).reason(), "gone");
    EXPECT_TRUE(problems.problemOf("\\\\.\\PhysicalDrive2"));
    EXPECT_TRUE(problems.problemOf("C:\\disk.img")) << "no drive's path";
}

}  // namespace
