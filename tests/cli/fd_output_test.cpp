#include "cli/fd_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <iostream>
#include <sstream>
#include <string>

namespace {

// What has arrived at the reading end so far, without waiting.
std::string arrived(int fd) {
    std::string text;
    char chunk[4096];
    for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, got);
    return text;
}

class Pipe {
public:
    Pipe() { EXPECT_EQ(pipe2(fds_, O_NONBLOCK), 0); }
    ~Pipe() {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    int reader() const { return fds_[0]; }
    int writer() const { return fds_[1]; }

private:
    int fds_[2] = {-1, -1};
};

// Into a pipe the hits go out in blocks; on a terminal each whole line goes
// out as it ends, and a character put alone counts as much as a text.
TEST(FdOutputBuffer, BlocksIntoAPipeAndLinesOnATerminal) {
    Pipe pipe;
    {
        FdOutputBuffer buffer(pipe.writer());
        std::ostream out(&buffer);
        out << "hit 1\n"
            << "hit 2" << '\n'
            << "part";
        EXPECT_EQ(arrived(pipe.reader()), "");
        out << std::flush;
        EXPECT_EQ(arrived(pipe.reader()), "hit 1\nhit 2\npart");
        out << std::string(65536, 'x');  // a whole block goes out at once
        EXPECT_EQ(arrived(pipe.reader()).size(), 65536u);
    }
    {
        FdOutputBuffer buffer(pipe.writer(), FdOutputBuffer::Buffering::Line);
        std::ostream out(&buffer);
        out << "hit 1" << '\n' << "hit";
        EXPECT_EQ(arrived(pipe.reader()), "hit 1\n");
        out << " 2\n";
        EXPECT_EQ(arrived(pipe.reader()), "hit 2\n");
        out << "end";
    }
    EXPECT_EQ(arrived(pipe.reader()), "end");  // the rest at the end

    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    const int follower = ::open(ptsname(terminal), O_RDWR | O_NOCTTY);
    ASSERT_GE(follower, 0);
    {
        FdOutputBuffer buffer(follower);
        std::ostream out(&buffer);
        out << "on a terminal\n";
        char echoed[64] = {};
        EXPECT_GT(::read(terminal, echoed, sizeof echoed - 1), 0);  // it is there already
        EXPECT_STREQ(echoed, "on a terminal\r\n");
    }
    ::close(follower);
    ::close(terminal);
}

// Standard error tied to the buffered output: every message comes after the
// lines written before it.
TEST(FdOutputBuffer, WhatIsHeldGoesOutBeforeATiedMessage) {
    Pipe pipe;
    FdOutputBuffer buffer(pipe.writer());
    std::ostream out(&buffer);
    FdOutputBuffer errorBuffer(pipe.writer(), FdOutputBuffer::Buffering::Line);
    std::ostream err(&errorBuffer);
    err.tie(&out);
    out << "hit 1\n";
    err << "cannot read sector 9\n";
    out << "hit 2\n";
    out.flush();
    EXPECT_EQ(arrived(pipe.reader()), "hit 1\ncannot read sector 9\nhit 2\n");
}

}  // namespace
