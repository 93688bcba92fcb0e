#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/faulty_device_api.h"

// Passes every call through, but holds the read that starts at heldOffset
// (or, given heldEnd, the first that touches the bytes from heldOffset to
// heldEnd) until it is let go: a disk that takes as long as it likes over
// one read.
// It keeps the reads that reach it, in order, with the thread that made each.
class HeldReadDevice : public FaultyDeviceApi {
public:
    HeldReadDevice(DeviceApi& inner, std::uint64_t heldOffset, std::uint64_t heldEnd = 0)
        : FaultyDeviceApi(inner, {}), heldOffset_(heldOffset), heldEnd_(heldEnd) {}

    std::uint32_t SetFilePointer(DeviceHandle handle, std::int32_t low, std::int32_t* high,
                                 std::uint32_t method) override {
        position_ = joinOffset(low, high);
        return FaultyDeviceApi::SetFilePointer(handle, low, high, method);
    }
    int ReadFile(DeviceHandle handle, void* buffer, std::uint32_t bytes,
                 std::uint32_t* bytesRead) override {
        {
            const std::scoped_lock lock(mutex_);
            reads_.emplace_back(std::this_thread::get_id(), position_);
        }
        const bool touches = heldEnd_ == 0
                                 ? position_ == heldOffset_
                                 : position_ < heldEnd_ && position_ + bytes > heldOffset_;
        if (touches) {
            std::unique_lock lock(mutex_);
            held_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return letGo_; });
        }
        return FaultyDeviceApi::ReadFile(handle, buffer, bytes, bytesRead);
    }
    std::uint32_t preferredReadBytes() const override { return 0; }

    void waitUntilHeld() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return held_; });
    }
    // The offsets the thread whose read was held read after it, in order:
    // what a worker went on with once the disk let go.
    std::vector<std::uint64_t> readsAfterTheHeldOne() {
        const std::scoped_lock lock(mutex_);
        std::vector<std::uint64_t> after;
        std::thread::id holder;
        for (const auto& [thread, offset] : reads_) {
            if (holder != std::thread::id()) {
                if (thread == holder) after.push_back(offset);
            } else if (offset == heldOffset_) {
                holder = thread;
            }
        }
        return after;
    }
    void letGo() {
        const std::scoped_lock lock(mutex_);
        letGo_ = true;
        changed_.notify_all();
    }

private:
    std::uint64_t heldOffset_;
    std::uint64_t heldEnd_;
    std::uint64_t position_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool letGo_ = false;
    std::vector<std::pair<std::thread::id, std::uint64_t>> reads_;
};
