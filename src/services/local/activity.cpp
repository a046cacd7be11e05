/*
 * Counts what is recorded per channel and name in state that lasts as long as the process, and
 * lets the Staging functions read it back. Counting begins with the first record, but details
 * enter the queue only after KeepRecentActivity is called, and nothing here switches that off
 * again.
 */
#include "services/local/activity.h"

#include <map>

namespace Services {
namespace {

using Staging::Channel;

constexpr size_t ActivitiesKept = 4000;

bool keepRecent = false;
std::deque<Staging::Activity> recent;
std::string lastCopied;
std::map<std::pair<Channel, std::string>, int> counts;

} // namespace

void RecordActivity(Channel channel, const std::string& name, Engine::Json details) {
    ++counts[{channel, name}];
    if (channel == Channel::Clipboard)
        lastCopied = name;
    if (!keepRecent)
        return;
    recent.push_back({channel, name, std::move(details)});
    // Trimming after the push means that the 4001st entry pushes out the oldest and 4000 remain.
    if (recent.size() > ActivitiesKept)
        recent.pop_front();
}

bool KeepsRecentActivity() {
    return keepRecent;
}

void Staging::KeepRecentActivity() {
    keepRecent = true;
}

const std::deque<Staging::Activity>& Staging::RecentActivity() {
    return recent;
}

const std::string& Staging::LastCopiedText() {
    return lastCopied;
}

int Staging::CountOf(Channel channel, const std::string& name) {
    // Uses find because operator[] would add a zero entry for every name merely asked about.
    const auto found = counts.find({channel, name});
    return found == counts.end() ? 0 : found->second;
}

bool Staging::WasSent(const std::string& eventName) {
    return CountOf(Channel::AppAnalytics, eventName) > 0 || CountOf(Channel::CloudAnalytics, eventName) > 0 ||
           CountOf(Channel::Attribution, eventName) > 0;
}

} // namespace Services
