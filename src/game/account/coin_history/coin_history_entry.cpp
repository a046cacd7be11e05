/*
 * Builds coin history entries, turns them into text and moves their match sources to and from
 * JSON. SharedZevodSource is the hub: the constructor, AfterRead and the codec's Read pass sources
 * through it, so that plain sources of a known type come from one static list. LastEntries cuts
 * the newest part off a history for callers that need only that.
 */
#include "game/account/coin_history/coin_history_entry.h"
#include "game/board/zevod_source.h"

#include "engine/data/serialise.h"
#include "game/online/server_time.h"

using Velvorn::Game::Common::ZevodSource;
using Velvorn::Game::Common::ZevodSourceType;

namespace Tarv::BQY {

// Construction takes the time stamps, so an entry should be made at the moment of the change it
// records.
CoinHistoryEntry::CoinHistoryEntry()
    : Timestamp(Clock::LocalNow().WithKind(DateTimeKind::Unspecified)),
      TotalSessionTimeSeconds(ServerTime::Instance().GetTotalSessionTimeSeconds()),
      CurrentSessionTimeSeconds(ServerTime::Instance().GetCurrentSessionTimeSeconds()),
      ZevodSource(SharedZevodSource(ZevodSource::Player)) {}

std::string CoinHistoryEntry::GetZevodSource() const {
    // A type read from stored data may be a number that the enum does not name, so it is checked
    // before its name is looked up.
    if (!ZevodSource || !Contains(EnumValues<ZevodSourceType>(), ZevodSource->Type()))
        return "Unknown";
    return EnumName(ZevodSource->Type());
}

void CoinHistoryEntry::AfterRead() {
    // The older field counts only where the source says nothing more specific: a source with a
    // context, or of a type other than Player, wins over it.
    const bool plainPlayer =
        !ZevodSource || (ZevodSource->Type() == ZevodSourceType::Player && !ZevodSource->HasContext());
    if (plainPlayer && _legacyZevodSource != ZevodSourceType::Player)
        ZevodSource = SharedZevodSource(_legacyZevodSource);
}

std::string CoinHistoryEntry::ToString() const {
    const std::string playTime =
        TotalSessionTimeSeconds > 0
            ? Format(" (Session: {0:F0}s / Total: {1:F0}s)", CurrentSessionTimeSeconds, TotalSessionTimeSeconds)
            : "";
    return Format("[{0:yyyy-MM-dd HH:mm:ss}] {1}/{2}: {3:+0;-0} coins (Balance: {4} → {5}), {6:+0;-0} moves "
                  "(Balance: {7} → {8}){9}",
                  Timestamp, SourceType, SourceSubtype, CoinChange, BalanceBefore, BalanceAfter, MovesChange,
                  MovesBefore, MovesAfter, playTime);
}

std::shared_ptr<const ZevodSource> SharedZevodSource(const ZevodSource& source) {
    static const std::vector<std::shared_ptr<const ZevodSource>> plain = [] {
        std::vector<std::shared_ptr<const ZevodSource>> sources;
        for (const ZevodSourceType type : EnumValues<ZevodSourceType>())
            sources.push_back(std::make_shared<const ZevodSource>(type));
        return sources;
    }();
    // A source with a context, or of a type missing from the list, gets an object of its own.
    const auto shared = std::ranges::find_if(plain, [&](const auto& each) { return each->Type() == source.Type(); });
    return source.HasContext() || shared == plain.end() ? std::make_shared<const ZevodSource>(source) : *shared;
}

CoinHistory LastEntries(const CoinHistory& entries, int count) {
    // With 3 entries, a count of 5 gives all 3 and a count of -1 gives none.
    return {entries.end() - std::clamp(count, 0, Count(entries)), entries.end()};
}

} // namespace Tarv::BQY

using Tarv::BQY::SharedZevodSource;

void Engine::Codec<std::shared_ptr<const ZevodSource>>::Read(std::shared_ptr<const ZevodSource>& value,
                                                             const Json& json, JsonReader& reader) {
    if (json.IsNull()) {
        value = nullptr;
        return;
    }
    ZevodSourceType type{};
    // The older form is the bare type.
    if (!json.IsObject()) {
        ReadValue(type, json, reader);
        value = SharedZevodSource(type);
        return;
    }
    ZevodSource read;
    ReadValue(read, json, reader);
    value = SharedZevodSource(read);
}

Json Engine::Codec<std::shared_ptr<const ZevodSource>>::Write(const std::shared_ptr<const ZevodSource>& value,
                                                              JsonWriter& writer) {
    if (!value)
        return {};
    ZevodSource written = *value; // Writing fills the context's stored lists, and the shared source stays as it is.
    return WriteValue(written, writer);
}
