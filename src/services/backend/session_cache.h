#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace Services {

/// What the session checks of a process whose many players share one store (the server) found lately: that a device
/// is bound to a player (or, for a token that names no device, that the player is there), so that a call whose token
/// the kept key verifies need not read it again. Only what a check found to hold is kept. Any thread, shared by every
/// store of the process.
///
/// A binding serves from when its check was sent: while the process hears the change notices (see HearNotices), for
/// up to `LongestKept`, unless a notice of a change drops it first; while it does not, for `keptFor`. So a device bound
/// to another player, or a player removed, is refused at once on the server that committed it, and on the others once
/// its notice came: within the notice's sending (up to a tenth of a second after the commit) and delivery, or, where
/// notices may have been lost, when the loss is seen (a server's listener gone is seen within about a second). While
/// the process hears no notices, a binding that no longer holds serves up to `keptFor` (a second) after its check.
class SessionCache {
public:
    using Clock = std::chrono::steady_clock;
    /// How long a binding that no notice dropped serves while notices are heard.
    static constexpr Clock::duration LongestKept = std::chrono::seconds(30);

    explicit SessionCache(Clock::duration keptFor = std::chrono::seconds(1)) : keptFor(keptFor) {}

    /// Whether a check of `device` (empty for a token that names none) bound to `player`, sent at `now`, may take a
    /// binding kept for the database's answer.
    bool Holds(std::string_view device, std::string_view player, Clock::time_point now) const;
    /// A check sent at `sent` found `device` bound to `player`: it serves from then. Not if anything was dropped since
    /// it was sent, as its answer may be older than the change that dropped it.
    void Keep(const std::string& device, const std::string& player, Clock::time_point sent);

    /// Has the bindings trust the change notices while `hearing` says that they reach this process: a binding serves
    /// longer then. Call it before the first call.
    void HearNotices(std::function<bool()> hearing) { this->hearing = std::move(hearing); }
    /// What a change of the device's binding tells the servers, `{"changed": "sessions", "players": [], ...}`: never
    /// their players. `device` is its secret's digest, which its tokens name.
    static std::string NoticeOfDevice(std::string_view device);
    /// What a player's removal tells them.
    static std::string NoticeOfPlayer(std::string_view player);
    /// Whether a notice of that kind is one for the servers' bindings, not for players.
    static bool IsNoticeKind(std::string_view changed) { return changed == "sessions"; }
    /// Drops what a notice of NoticeOfDevice or NoticeOfPlayer names; leaves any of another kind. One that cannot be
    /// read, or of the kind but naming neither, drops everything.
    void Hear(std::string_view notice);
    /// The device is bound anew or no more: what was kept of it goes.
    void DropDevice(std::string_view device);
    /// The player is removed: what was kept of its devices and of it goes.
    void DropPlayer(std::string_view player);
    /// Notices may have been lost (the listener stopped or started listening, or another server went away unseen):
    /// everything kept goes.
    void DropAll();

private:
    struct Binding {
        std::string player;
        Clock::time_point sent;
    };
    /// Now, by the clock that the stores time their checks with (CloudStore::SteadyNow).
    static Clock::time_point Now();
    /// Lets go of bindings too old to serve, about once every LongestKept.
    void Prune(Clock::time_point now);

    const Clock::duration keptFor;
    std::function<bool()> hearing;
    mutable std::mutex mutex;
    std::map<std::string, Binding, std::less<>> devices;                ///< By the device's digest.
    std::map<std::string, Clock::time_point, std::less<>> playersThere; ///< For tokens that name no device.
    /// When anything was last dropped: a check sent before it is not kept. One time for all, as drops are rare.
    Clock::time_point lastDrop;
    Clock::time_point lastPruned;
};

} // namespace Services
