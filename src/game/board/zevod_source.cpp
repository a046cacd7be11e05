/*
 * Carries the cause of a match, an explosion or a payout as a value that callers extend by
 * copying: a With call builds a new source, and ContextData::Add changes only its own copy of the
 * entries. Readers such as GetCombo and GetChainDepth look up a fixed key through TryGet, so
 * writer and reader must agree on both the key and the stored type. BeforeWrite and AfterRead turn
 * the entries into two parallel text lists and back around saving. The chance roll for the match
 * detectors also lives here and shares no state with the rest.
 */
#include "game/board/zevod_source.h"

#include "game/board/zevod.h"

namespace Velvorn::Game::Common {

// Within this file these are built from top to bottom; a static object in another source file must
// not count on them while it is itself being initialised.
const ContextData ContextData::Empty;
const ZevodSource ZevodSource::Player{ZevodSourceType::Player};
const ZevodSource ZevodSource::Auto{ZevodSourceType::Auto};
const ZevodSource ZevodSource::Cascade{ZevodSourceType::Cascade};
const ZevodSource ZevodSource::MiniGame{ZevodSourceType::MiniGame};
const ZevodSource ZevodSource::BoostExplodedByBoost{ZevodSourceType::BoostExplodedByBoost};
const ZevodSource ZevodSource::PlayerInputBoostExplosion{ZevodSourceType::PlayerInputBoostExplosion};

// The strict comparison makes 0 fail even on a roll of exactly 0; with 25, a roll of 24.9 succeeds
// and 25.0 does not.
bool ZevodDetector::IsChanceSuccessful(float chancePercentage) {
    if (chancePercentage < 0 || chancePercentage > 100) {
        Log::Error("Invalid chancePercentage input: must be between 0 and 100.");
        return false;
    }
    return Random::Range(0.0f, 100.0f) < chancePercentage;
}

// A key already present keeps its position and only its value changes, possibly to another type.
// This matters because equality and the hash follow the entry order.
ContextData ContextData::Add(std::string key, Value value) const {
    ContextData added = *this;
    const auto entry = std::ranges::find(added._data, key, &Entry::first);
    if (entry == added._data.end())
        added._data.emplace_back(std::move(key), std::move(value));
    else
        entry->second = std::move(value);
    return added;
}

const ContextData::Value* ContextData::Find(std::string_view key) const {
    const auto entry = std::ranges::find(_data, key, &Entry::first);
    return entry == _data.end() ? nullptr : &entry->second;
}

// Values are left out, so contexts that differ only in values share a hash. No entries give 17;
// one key with hash h gives 17 * 31 + h = 527 + h, modulo 2^32.
int ContextData::GetHashCode() const {
    uint32_t hash = 17; // It is meant to wrap.
    for (const auto& [key, value] : _data)
        hash = hash * 31 + static_cast<uint32_t>(std::hash<std::string>{}(key));
    return static_cast<int>(hash);
}

std::string ContextData::TextOf(const Value& value) {
    return std::visit([](const auto& held) { return Engine::ToString(held); }, value);
}

void ContextData::BeforeWrite() {
    _keys.clear();
    _values.clear();
    for (const auto& [key, value] : _data) {
        _keys.push_back(key);
        _values.push_back(TextOf(value));
    }
}

// An empty key list, or lists of unequal length, leave the entries as they were, since keys and
// values pair up by index.
void ContextData::AfterRead() {
    if (_keys.empty() || _keys.size() != _values.size())
        return;
    _data.clear();
    for (size_t index = 0; index < _keys.size(); ++index)
        _data.emplace_back(std::move(_keys[index]), std::move(_values[index]));
    // Writing fills them again; until then the entries hold the only copy.
    _keys = {};
    _values = {};
}

ZevodSource ZevodSource::WithContext(std::string key, ContextData::Value value) const {
    return {_type, _context.Add(std::move(key), std::move(value))};
}

// Pairs are applied in order, so a key listed twice ends with its last value.
ZevodSource ZevodSource::WithContext(const std::vector<ContextData::Entry>& pairs) const {
    ZevodSource source = *this;
    for (const auto& [key, value] : pairs)
        source = source.WithContext(key, value);
    return source;
}

ZevodSource ZevodSource::WithCombo(std::string comboType) const {
    return WithContext("combo", std::move(comboType));
}

// Stored as an int because GetChainDepth asks for exactly that type; a float here would read back
// as the default 0.
ZevodSource ZevodSource::WithChainDepth(int depth) const {
    return WithContext("chainDepth", depth);
}

ZevodSource ZevodSource::WithOriginalPlayer() const {
    return WithContext("originallyPlayer", true);
}

std::optional<std::string> ZevodSource::GetCombo() const {
    return TryGetContext<std::string>("combo");
}

int ZevodSource::GetChainDepth() const {
    return GetContext<int>("chainDepth");
}

bool ZevodSource::WasOriginallyPlayer() const {
    return GetContext<bool>("originallyPlayer");
}

std::string ZevodSource::ToString() const {
    return HasContext() ? Format("{0} (with context)", _type) : EnumName(_type);
}

std::string_view ZevodSource::GetZevodSourceEmoji() const {
    switch (_type) {
    case ZevodSourceType::Player: return "👤";
    case ZevodSourceType::Auto: return "🤖";
    case ZevodSourceType::Cascade: return "🌊";
    case ZevodSourceType::MiniGame: return "🎮";
    case ZevodSourceType::BoostExplodedByBoost: return "💥";
    case ZevodSourceType::PlayerInputBoostExplosion: return "⚡";
    }
    return "❓";
}

std::string ZevodSource::CreateSummaryLog(std::string_view label) const {
    // The same line each time, drawn once.
    static const std::string rule = Replace(std::string(43, '='), "=", "═");
    std::vector<std::string> lines = {"```",
                                      Format("🎯🎮 ZEVOD SOURCE SUMMARY [{0}] 🎮🎯", label),
                                      rule,
                                      "📊 ZEVOD SOURCE DETAILS:",
                                      Format("   • Type: {0} ({1})", _type, GetZevodSourceEmoji()),
                                      Format("   • Has Context: {0}", HasContext())};
    if (HasContext())
        lines.emplace_back("📋 CONTEXT DATA:");
    for (const auto& [key, value] : _context.GetAllEntries())
        lines.push_back(Format("   • {0}: {1}", key, ContextData::TextOf(value)));
    // Tile and slot counts get lines of their own only beside a combo; without one they still
    // appear in the context listing above.
    if (const auto combo = GetCombo()) {
        lines.insert(lines.end(), {"🎲 COMBO INFO:", "   • Combo Type: " + *combo});
        if (const auto tiles = TryGetContext<int>("tilesAffected"))
            lines.push_back(Format("   • Tiles Affected: {0}", *tiles));
        if (const auto slots = TryGetContext<int>("slotCount"))
            lines.push_back(Format("   • Slots Created: {0}", *slots));
    }
    lines.insert(lines.end(), {rule, "```"});
    return Join("\n", lines) + "\n";
}

void ZevodSource::LogSummary(std::string_view label) const {
    Log::Info(CreateSummaryLog(label));
}

} // namespace Velvorn::Game::Common
