#pragma once

#include "services/backend/api.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Server {

/// Turns what the back end's change counters say into change notices on the notice channel, for every server's
/// players. One server at a time watches, the one holding the watch's session advisory lock; when its connection
/// goes, another takes the lock at its next look. A move of the social counter (friends and their requests, chat
/// messages, gifts) is {"changed": "social"}. Other commits are not told: the database counts the notices' own, and
/// a presence is coarse enough for a client's periodic call-in.
class ChangeWatch {
public:
    /// The servers of one world share `lock`, the key of the watch's advisory lock.
    ChangeWatch(std::string connection, std::shared_ptr<Services::BackEndStores> stores,
                std::chrono::milliseconds every = std::chrono::milliseconds(200), int64_t lock = DefaultLock);

    static constexpr int64_t DefaultLock = 7294117043265012841;
    ~ChangeWatch();

    /// Whether this server is the one watching now.
    bool IsWatching() const { return watching; }

private:
    void Run();

    const std::string connection;
    const std::shared_ptr<Services::BackEndStores> stores;
    const std::chrono::milliseconds every;
    const int64_t lock;
    std::atomic<bool> watching = false;
    std::mutex mutex;
    std::condition_variable stopped;
    bool stopping = false;
    std::thread thread;
};

} // namespace Server
