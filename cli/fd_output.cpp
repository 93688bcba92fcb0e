/*
 * Buffers a stream's text, passes it to a sink and keeps the first error the sink reports.
 * Characters and texts both go through xsputn, and writeAll is the one place that calls the sink.
 * Once error_ is set, the sink is not called again.
 */
#include "cli/fd_output.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

FdOutputBuffer::FdOutputBuffer(int fd)
    : FdOutputBuffer(fd, isatty(fd) == 1 ? Buffering::Line : Buffering::Block) {}

int writeAllToFd(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        // A write that returns 0 sets no errno, so EIO stands in for it and the loop cannot spin.
        if (written <= 0) return written < 0 ? errno : EIO;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

FdOutputBuffer::FdOutputBuffer(int fd, Buffering buffering)
    : FdOutputBuffer([fd](std::string_view bytes) { return writeAllToFd(fd, bytes); }, buffering) {}

// No put area: every character and text comes through overflow and xsputn,
// which see each newline.
FdOutputBuffer::FdOutputBuffer(Sink sink, Buffering buffering)
    : sink_(std::move(sink)), lineBuffered_(buffering == Buffering::Line) {}

// A failure in this last drain can no longer be read from error(), so a caller who needs to know
// flushes first.
FdOutputBuffer::~FdOutputBuffer() {
    drain();
}

bool FdOutputBuffer::writeAll(const char* bytes, std::size_t count) {
    if (error_ != 0) return false;
    if (count == 0) return true;
    error_ = sink_(std::string_view(bytes, count));
    return error_ == 0;
}

bool FdOutputBuffer::drain() {
    const bool written = writeAll(buffer_.data(), filled_);
    filled_ = 0;
    return written;
}

FdOutputBuffer::int_type FdOutputBuffer::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof())) {
        // Overflow with eof is only a request to drain; success must return something other than
        // eof.
        return drain() ? traits_type::not_eof(ch) : traits_type::eof();
    }
    const char c = traits_type::to_char_type(ch);
    return xsputn(&c, 1) == 1 ? ch : traits_type::eof();
}

std::streamsize FdOutputBuffer::xsputn(const char* text, std::streamsize count) {
    if (error_ != 0 || count < 0) return 0;
    const auto length = static_cast<std::size_t>(count);
    // Held text goes out first to keep the order: 65,000 bytes held and 1,000 arriving exceed the
    // 65,536 that fit.
    if (filled_ + length > buffer_.size() && !drain()) return 0;
    if (length >= buffer_.size()) {
        if (!writeAll(text, length)) return 0;
    } else {
        std::copy_n(text, length, buffer_.data() + filled_);
        filled_ += length;
    }
    // Line-buffered: out as far as the last line ended.
    if (lineBuffered_ && std::memchr(text, '\n', length) != nullptr && !drain()) return 0;
    return count;
}

int FdOutputBuffer::sync() {
    return drain() ? 0 : -1;
}
