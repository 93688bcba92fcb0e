// The descriptor udisks2 hands over is closed exactly once, by whoever owns
// it last: never by an owner it was moved or handed out of.
#include "platform/udisks/unique_fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>

#include "platform/result/result.h"
#include "platform/udisks/udisks_open.h"

namespace {

bool isOpen(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

int openDevNull() {
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    return fd;
}

TEST(UniqueFdTest, ClosesWhatItOwnsWhenItGoes) {
    const int fd = openDevNull();
    { const UniqueFd owner(fd); }
    EXPECT_FALSE(isOpen(fd));
}

TEST(UniqueFdTest, AMovedFromOwnerClosesNothing) {
    const int fd = openDevNull();
    UniqueFd last;
    {
        UniqueFd first(fd);
        UniqueFd second(std::move(first));
        last = std::move(second);
        EXPECT_FALSE(first);   // NOLINT(bugprone-use-after-move): what a move leaves
        EXPECT_FALSE(second);  // NOLINT(bugprone-use-after-move)
    }
    EXPECT_TRUE(isOpen(fd));
    EXPECT_EQ(last.get(), fd);
    last.reset();
    EXPECT_FALSE(isOpen(fd));
}

TEST(UniqueFdTest, AssigningClosesTheDescriptorReplaced) {
    const int replaced = openDevNull();
    const int kept = openDevNull();
    UniqueFd owner(replaced);
    owner = UniqueFd(kept);
    EXPECT_FALSE(isOpen(replaced));
    EXPECT_TRUE(isOpen(kept));
}

TEST(UniqueFdTest, AHandedOutDescriptorIsTheCallersToClose) {
    const int fd = openDevNull();
    int handedOut = -1;
    {
        UniqueFd owner(fd);
        handedOut = owner.release();
        EXPECT_FALSE(owner);
    }
    EXPECT_EQ(handedOut, fd);
    EXPECT_TRUE(isOpen(fd));
    ::close(fd);
}

// As openReadOnlyThroughUdisks answers it: taken out of the Result, the
// descriptor outlives the Result.
TEST(UniqueFdTest, TakenOutOfAResultItStaysOpen) {
    const int fd = openDevNull();
    UniqueFd taken;
    {
        Result<UniqueFd, UdisksRefusal> granted = UniqueFd(fd);
        ASSERT_TRUE(granted);
        taken = std::move(granted).value();
    }
    EXPECT_TRUE(isOpen(fd));
    EXPECT_EQ(taken.get(), fd);
}

}  // namespace
