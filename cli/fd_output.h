#pragma once

#include <array>
#include <functional>
#include <streambuf>
#include <string_view>

// Standard output as the command line writes it: a buffer over a file
// descriptor that keeps the system's reason when a write fails, so a full
// disk or a closed output is told rather than taken for success. After a
// failure every later write fails too.
//
// Line-buffered, every whole line goes out as it ends (for a terminal, where
// a person watches the hits come); otherwise the text goes out in blocks of
// 64 KiB (for a pipe or a file, as grep does), and at every flush.
//
// The bytes go to the file descriptor itself, or to a sink that writes them
// its own way (a Windows console takes UTF-16, not bytes).
class FdOutputBuffer : public std::streambuf {
public:
    enum class Buffering { Block, Line };
    // Writes all of bytes; 0, or the errno of the failure.
    using Sink = std::function<int(std::string_view bytes)>;
    // Line-buffered when fd is a terminal.
    explicit FdOutputBuffer(int fd);
    FdOutputBuffer(int fd, Buffering buffering);
    FdOutputBuffer(Sink sink, Buffering buffering);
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

    Sink sink_;
    bool lineBuffered_;
    int error_ = 0;
    std::size_t filled_ = 0;
    std::array<char, 1 << 16> buffer_{};
};

// Writes all of bytes to fd, again after an interruption: 0, or the errno
// of the failure.
[[nodiscard]] int writeAllToFd(int fd, std::string_view bytes);
