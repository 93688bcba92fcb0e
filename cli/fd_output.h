#pragma once

#include <array>
#include <streambuf>

// Standard output as the command line writes it: a buffer over a file
// descriptor that keeps the system's reason when a write fails, so a full
// disk or a closed output is told rather than taken for success. After a
// failure every later write fails too.
//
// Line-buffered, every whole line goes out as it ends (for a terminal, where
// a person watches the hits come); otherwise the text goes out in blocks of
// 64 KiB (for a pipe or a file, as grep does), and at every flush.
class FdOutputBuffer : public std::streambuf {
public:
    enum class Buffering { Block, Line };
    // Line-buffered when fd is a terminal.
    explicit FdOutputBuffer(int fd);
    FdOutputBuffer(int fd, Buffering buffering);
    ~FdOutputBuffer() override;
    FdOutputBuffer(const FdOutputBuffer&) = delete;
    FdOutputBuffer& operator=(const FdOutputBuffer&) = delete;

    // The errno of the first write that failed; 0 while none has.
    [[nodiscard]] int error() const { return error_; }

protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    bool writeAll(const char* bytes, std::size_t count);
    bool drain();

    int fd_;
    bool lineBuffered_;
    int error_ = 0;
    std::size_t filled_ = 0;
    std::array<char, 1 << 16> buffer_{};
};
