#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>

#include "disk/reading_threads.h"

// Work a window hands to a thread of its own because it reads the disk (a
// sector, what a sector is), so that a read the disk holds for seconds never
// holds up the window. Only the latest request counts: one made while an
// earlier one waits replaces it, and the reply to an earlier one already
// under way is dropped. The work must own what it uses, save a device that
// lives as long as the program: it may outlive the job.
//
// The work is handed a token that is stopped once a later request comes (or
// the job ends). Work that reads in steps checks it between its reads and
// gives up: its reply would be dropped, and every read it made meanwhile
// would hold up the latest request behind it on the same device.
template <typename Reply>
class LatestJob {
public:
    using Work = std::function<Reply(std::stop_token)>;

    // replyWaiting is called on the job's thread whenever a reply to the
    // latest request is ready to be taken; it must only pass the news on
    // (post an event), since the job is locked meanwhile.
    explicit LatestJob(std::function<void()> replyWaiting)
        : shared_(std::make_shared<Shared>(std::move(replyWaiting))) {
        std::thread([shared = shared_] { shared->run(); }).detach();
    }
    // Asks the thread to end; work the disk holds is left to end by itself
    // (ReadingThreads counts the thread while it works).
    ~LatestJob() {
        const std::scoped_lock lock(shared_->mutex);
        shared_->quit = true;
        shared_->underWay.request_stop();
        shared_->changed.notify_all();
    }
    LatestJob(const LatestJob&) = delete;
    LatestJob& operator=(const LatestJob&) = delete;

    // Asks for work to be done; its ticket.
    std::uint64_t request(Work work) {
        const std::scoped_lock lock(shared_->mutex);
        shared_->wanted = std::move(work);
        shared_->reply.reset();
        shared_->underWay.request_stop();
        shared_->changed.notify_all();
        return ++shared_->latest;
    }

    // The reply to ticket, when it is the latest request and its reply came
    // within patience (or at once, when patience is empty: waits as long as
    // the work takes). Taken: it is handed out once.
    std::optional<Reply> waitFor(std::uint64_t ticket,
                                 std::optional<std::chrono::milliseconds> patience) {
        std::unique_lock lock(shared_->mutex);
        const auto came = [&] { return shared_->latest != ticket || shared_->reply.has_value(); };
        if (patience) {
            shared_->changed.wait_for(lock, *patience, came);
        } else {
            shared_->changed.wait(lock, came);
        }
        if (shared_->latest != ticket || !shared_->reply) return std::nullopt;
        return std::exchange(shared_->reply, std::nullopt);
    }

    // The reply to the latest request, when it has come and not been taken.
    std::optional<Reply> take() {
        const std::scoped_lock lock(shared_->mutex);
        return std::exchange(shared_->reply, std::nullopt);
    }

private:
    struct Shared {
        explicit Shared(std::function<void()> waiting) : replyWaiting(std::move(waiting)) {}

        void run() {
            std::unique_lock lock(mutex);
            for (;;) {
                changed.wait(lock, [this] { return quit || wanted; });
                if (quit) return;
                const std::uint64_t ticket = latest;
                const Work work = std::exchange(wanted, nullptr);
                underWay = std::stop_source();
                const std::stop_token stop = underWay.get_token();
                lock.unlock();

                std::optional<Reply> answer;
                {
                    // Counted while at work only: a thread waiting for a
                    // request holds up nothing at the program's end.
                    const ReadingThreads::Counted working;
                    answer = work(stop);
                }

                lock.lock();
                if (quit) return;
                // A later request wins: this one's reply is dropped.
                if (ticket != latest) continue;
                reply = std::move(answer);
                changed.notify_all();
                // Told under the lock, so that once the owner has asked the
                // thread to end, nobody is told any more.
                replyWaiting();
            }
        }

        std::function<void()> replyWaiting;
        std::mutex mutex;
        std::condition_variable changed;
        std::uint64_t latest = 0;
        Work wanted;                 // the latest request, not yet begun
        std::stop_source underWay;   // stops the work begun, when it no longer counts
        std::optional<Reply> reply;  // the latest request's, not yet taken
        bool quit = false;
    };

    std::shared_ptr<Shared> shared_;
};
