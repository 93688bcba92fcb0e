// A disk refused for want of rights: the window asks once whether to open
// again as administrator, and opens again only when told to.
#include <gtest/gtest.h>

#include <vector>

#include "browser/administrator_offer.h"
#include "tests/support/scoped_recording_service.h"

namespace {

struct Answer {
    const char* name;
    bool yes;
    int reopened;
};

class AdministratorOfferTest : public testing::TestWithParam<Answer> {};

TEST_P(AdministratorOfferTest, AsksOnceAndReopensOnlyWhenTold) {
    ScopedRecordingService boxes;
    boxes.service.answer = GetParam().yes;
    int reopened = 0;
    AdministratorOffer offer([&reopened] { ++reopened; });
    offer.drivesRefused({});  // nothing refused: nothing asked
    EXPECT_TRUE(boxes.service.shown.empty());
    offer.drivesRefused({"\\\\.\\PhysicalDrive0", "\\\\.\\PhysicalDrive1"});
    offer.drivesRefused({"\\\\.\\PhysicalDrive2"});  // a disk plugged in later
    ASSERT_EQ(boxes.service.shown.size(), 1u);
    EXPECT_EQ(boxes.service.shown[0].caption, QString::fromUtf8("需要管理员权限"));
    EXPECT_EQ(boxes.service.shown[0].text,
              QString::fromUtf8("没有管理员权限，Windows 拒绝读取 \\\\.\\PhysicalDrive0、"
                                "\\\\.\\PhysicalDrive1。\n\n以管理员身份重新打开 SectorView？"));
    EXPECT_EQ(boxes.service.shown[0].icon, MessageIcon::Warning);
    EXPECT_EQ(reopened, GetParam().reopened);
}

INSTANTIATE_TEST_SUITE_P(Answers, AdministratorOfferTest,
                         testing::Values(Answer{"Yes", true, 1}, Answer{"No", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
