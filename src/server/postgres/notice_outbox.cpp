#include "server/postgres/notice_outbox.h"

#include <cstdint>
#include <stdexcept>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>

namespace Server {

namespace {
constexpr const char* Everything = R"({"changed":"all"})";
}

NoticeOutbox::NoticeOutbox() : wake(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    if (wake < 0)
        throw std::runtime_error("Cannot make the change notices' wake-up descriptor");
}

NoticeOutbox::~NoticeOutbox() {
    close(wake);
}

void NoticeOutbox::AddLocked(std::string notice) {
    if (overflowed || known.contains(notice))
        return;
    if (known.size() >= MostKept) {
        // Whatever was lost is re-read by everyone.
        waiting.assign(1, Everything);
        known.clear();
        overflowed = true;
        return;
    }
    known.insert(notice);
    waiting.push_back(std::move(notice));
}

void NoticeOutbox::Post(std::vector<std::string> notices, std::vector<std::string> later) {
    if (notices.empty() && later.empty())
        return;
    std::lock_guard lock(mutex);
    // The listener wakes for the first notice, and again for the first that may not wait.
    const bool woke = waiting.empty() || (!urgent && !notices.empty());
    urgent = urgent || !notices.empty();
    for (std::string& notice : notices)
        AddLocked(std::move(notice));
    for (std::string& notice : later)
        AddLocked(std::move(notice));
    // Under the lock: a Take between the adding and the wake-up would leave the descriptor readable over an empty
    // outbox, and the listener would wake again and again for nothing.
    if (woke) {
        const uint64_t one = 1;
        (void)!write(wake, &one, sizeof one);
    }
}

std::vector<std::string> NoticeOutbox::Take() {
    std::lock_guard lock(mutex);
    uint64_t count = 0;
    (void)!read(wake, &count, sizeof count);
    known.clear();
    overflowed = false;
    urgent = false;
    lastTaken = std::chrono::steady_clock::now();
    return std::exchange(waiting, {});
}

std::optional<std::chrono::steady_clock::time_point> NoticeOutbox::DueAt() const {
    std::lock_guard lock(mutex);
    if (waiting.empty())
        return std::nullopt;
    return urgent ? std::chrono::steady_clock::time_point{} : lastTaken + LongestWait;
}

void NoticeOutbox::Acknowledge() {
    std::lock_guard lock(mutex);
    uint64_t count = 0;
    (void)!read(wake, &count, sizeof count);
}

void NoticeOutbox::Keep(std::vector<std::string> notices) {
    Post(std::move(notices));
}

bool NoticeOutbox::IsEmpty() const {
    std::lock_guard lock(mutex);
    return waiting.empty();
}

} // namespace Server
