#include "services/local/cloud/cloud_link.h"

#include "engine/async/wait.h"
#include "engine/base/text_utility.h"
#include "engine/base/time.h"
#include "services/backend/attack_functions.h"
#include "services/local/staging.h"

namespace Services {

Engine::Task<Engine::Json> CloudLink::Send(Service service, std::string operation, std::string token,
                                           Engine::Json body) {
    co_await Reach(service);
    // The caller is made after Reach, so a call held up there carries the time at which it goes
    // on, not the time at which it was asked.
    const Api::Caller caller{std::move(token), ServerNow().ToUnixSeconds(), environment};
    co_return co_await Engine::RunOnWorker([this, operation = std::move(operation), caller, body = std::move(body)] {
        return Api::Run(stores, operation, caller, body);
    });
}

void CloudLink::ChooseEnvironment(std::string chosen) {
    environment = std::move(chosen);
    std::optional<Engine::Json> settings = BackEndContent::RemoteSettingsOf(environment);
    // The stores belong to the worker, so the settings are swapped there. The job takes its own
    // copy of the environment, because the member may change on the main thread meanwhile.
    Engine::Worker::Queue([this, environment = environment, settings = std::move(settings)] {
        if (settings)
            stores.remoteSettings[environment] = *settings;
        else
            stores.remoteSettings.erase(environment);
    });
}

bool CloudLink::Turns::TakeIfDue(BackEndStores& stores, const SocialStore::Look& look, int64_t now) {
    CloudStore& store = stores.cloud;
    if (!StandIns::IsWanted()) {
        taken = false;
        return false;
    }
    if (taken && now < dueAt && look.othersCommits == othersCommits && store.WritesBegun() == writesBegun)
        return false;
    stores.standIns.Fill(store, stores.leaderboards, now);
    // The earliest of the three times counts: if they answer 100, 160 and 130, the next turn is
    // due at 100, or sooner if something else is written.
    const int64_t nextDue = std::min({stores.standIns.Play(store, stores.leaderboards, now),
                                      stores.social.ActForStandIns(store, stores.standInContent, now),
                                      AttackFunctions::RaidAsStandIns(store, now)});
    // What they wrote themselves is no reason for another turn.
    *this = {.taken = true, .dueAt = nextDue, .othersCommits = look.othersCommits, .writesBegun = store.WritesBegun()};
    return true;
}

Engine::Task<BackEndChanges> CloudLink::NextChanges() {
    co_await Engine::RealSeconds(PollSeconds);
    if (!IsSignedIn())
        co_return BackEndChanges();
    // lastCallIn starts far in the past, so the first poll of a signed-in player calls in at once.
    const bool callIn = Engine::Time::Real() - lastCallIn >= CallInSeconds;
    if (callIn)
        lastCallIn = Engine::Time::Real();
    std::string token = co_await Token();
    co_await Reach(Service::Friends);
    struct Seen {
        SocialStore::Look look;
        uint64_t writesBegun = 0;
    };
    const Api::Caller caller{std::move(token), ServerNow().ToUnixSeconds(), environment};
    const int64_t now = caller.now;
    const Seen seen = co_await Engine::RunOnWorker([this, callIn, caller] {
        const int64_t now = caller.now;
        if (callIn)
            Api::Run(stores, "social.callIn", caller, nullptr);
        SocialStore::Look look = stores.social.LookAtChanges(stores.cloud, caller);
        // A turn may have written something, so the marks are read again; otherwise this look
        // would miss it.
        if (turns.TakeIfDue(stores, look, now))
            look = stores.social.LookAtChanges(stores.cloud, caller);
        return Seen{look, stores.cloud.WritesBegun()};
    });
    // With no earlier look to compare with, the first one reports everything as changed.
    BackEndChanges changes{.social = !seenLook || !seen.look.SameChanges(*seenLook),
                           .own = !seenLook || seen.look.mark != seenLook->mark,
                           .now = now};
    // Any other write may be a presence, which the marks leave out.
    changes.written = changes.social || seen.look.othersCommits != seenCommits || seen.writesBegun != seenWrites;
    // Remembered only once the worker has succeeded. If it throws, the old marks stay, and the
    // next poll still reports what changed since them.
    seenLook = seen.look;
    seenCommits = seen.look.othersCommits;
    seenWrites = seen.writesBegun;
    co_return changes;
}

CloudLink& EmbeddedBackEnd(std::string_view what) {
    if (!IsInstalled<CloudLink>())
        throw std::logic_error(Engine::Format("{0} writes the game's own back end directly; a server's records change "
                                              "only through its calls, so it cannot be staged there",
                                              what));
    return Get<CloudLink>();
}

} // namespace Services
