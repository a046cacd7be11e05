/*
 * Records pushed messages under a mutex, so a test can look at them while another thread is still
 * sending.
 */
#pragma once

#include "server/push.h"

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace ServerTests {

/// A player's socket that keeps what it is sent.
class KeptSocket : public Server::PushSink {
public:
    void Send(std::shared_ptr<const std::string> message) override {
        std::lock_guard lock(mutex);
        messages.push_back(*message);
    }
    // Empties the store as it returns it, so each call gives only what came since the one before.
    std::vector<std::string> Take() {
        std::lock_guard lock(mutex);
        return std::exchange(messages, {});
    }
    size_t Count() {
        std::lock_guard lock(mutex);
        return messages.size();
    }

private:
    std::mutex mutex;
    std::vector<std::string> messages;
};

} // namespace ServerTests
