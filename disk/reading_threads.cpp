/*
 * Keeps one atomic count, raised and lowered with Counted's lifetime, for running to read.
 */
#include "disk/reading_threads.h"

#include <atomic>

namespace {

std::atomic<int> threadsRunning{0};

}  // namespace

ReadingThreads::Counted::Counted() {
    ++threadsRunning;
}

ReadingThreads::Counted::~Counted() {
    --threadsRunning;
}

int ReadingThreads::running() {
    return threadsRunning.load();
}
