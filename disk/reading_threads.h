#pragma once

// Threads that read a disk for a window, counted so that the program can tell
// at its end whether one is still held in a read the kernel has not
// returned (a dying disk retries for half a minute); such a read cannot be
// called back.
class ReadingThreads {
public:
    // Counts the thread that makes it for as long as it lives: a scan's
    // whole run, or one read.
    class Counted {
    public:
        Counted();
        ~Counted();
        Counted(const Counted&) = delete;
        Counted& operator=(const Counted&) = delete;
    };

    // Threads counted now, in this process.
    [[nodiscard]] static int running();
};
