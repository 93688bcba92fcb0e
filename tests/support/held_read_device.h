#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/faulty_device_api.h"

// Passes every call through, but holds the read that starts at heldOffset
// until it is let go: a disk that takes as long as it likes over one read.
class HeldReadDevice : public FaultyDeviceApi {
public:
    HeldReadDevice(DeviceApi& inner, std::uint64_t heldOffset)
        : FaultyDeviceApi(inner, {}), heldOffset_(heldOffset) {}

    std::uint32_t SetFilePointer(DeviceHandle handle, std::int32_t low, std::int32_t* high,
                                 std::uint32_t method) override {
        position_ = joinOffset(low, high);
        return FaultyDeviceApi::SetFilePointer(handle, low, high, method);
    }
    int ReadFile(DeviceHandle handle, void* buffer, std::uint32_t bytes,
                 std::uint32_t* bytesRead) override {
        if (position_ == heldOffset_) {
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
    void letGo() {
        const std::scoped_lock lock(mutex_);
        letGo_ = true;
        changed_.notify_all();
    }

private:
    std::uint64_t heldOffset_;
    std::uint64_t position_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool letGo_ = false;
};
