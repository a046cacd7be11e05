/*
 * Supplies the defaults of the shared gameplay settings and answers two kinds of look-up: a Moves
 * balance gives a bet range, and a key gives the text of a variant's rule. Rule look-ups without a
 * category, or with a non-empty one, go through CurrentVariantRules, which asks the game manager
 * afresh and stores the answer in SelectedVariant. Even a read can therefore change this object.
 */
#include "game/config/common_settings.h"

#include "game/config/config_registration.h"
#include "game/hub/game_manager.h"
#include "game/matching/cascades/cascade_strategy.h"

namespace Tarv::BQY {

REGISTER_CONFIG_TYPE(ZevodGameConfigCommon);
REGISTER_CONFIG_TYPE(DefaultCascadeStrategy);

std::string OutOfMovesSequenceExtensions::GetButtonKey(OutOfMovesSequence sequence) {
    switch (sequence) {
    case OutOfMovesSequence::None: return "";
    case OutOfMovesSequence::EvergreenTower: return "Progressive";
    case OutOfMovesSequence::EvergreenSnake: return "ProgressiveSnake";
    default: return EnumName(sequence);
    }
}

std::optional<ZevodGameConfigCommon::VariantEntry>
ZevodGameConfigCommon::CategoryData::GetEntryForKey(std::string_view key) const {
    // The first match wins and is copied, so changing the result leaves the rules as they were.
    const auto entry = std::ranges::find(Entries, key, &VariantEntry::key);
    return entry == Entries.end() ? std::nullopt : std::optional(*entry);
}

void ZevodGameConfigCommon::CategoryData::SetValue(std::string_view key, std::string value) {
    if (const auto entry = std::ranges::find(Entries, key, &VariantEntry::key); entry != Entries.end())
        entry->value = std::move(value);
    else
        Entries.push_back({std::string(key), std::move(value)});
}

// The default bet ranges meet without gaps or overlaps: 599 ends the one for 30 and 600 starts the
// one for 40.
ZevodGameConfigCommon::ZevodGameConfigCommon()
    : OutOfMovesOrder{OutOfMovesSequence::VIPButton, OutOfMovesSequence::StoreButton,
                      OutOfMovesSequence::FacebookButtonGameScene},
      DefaultCascadeStrategy(ConfigValue<BQY::DefaultCascadeStrategy>::Create()),
      NoObjectivesDefaultCascadeStrategy(ConfigValue<BQY::DefaultCascadeStrategy>::Create()),
      FacebookLinkReward(ConfigValue<AwardSet>::Create()),
      betMultiplierRanges{{100, 1000, std::numeric_limits<int>::max()},
                          {50, 800, 999},
                          {40, 600, 799},
                          {30, 400, 599},
                          {20, 200, 399},
                          {10, 100, 199},
                          {5, 60, 99},
                          {3, 40, 59},
                          {2, 20, 39},
                          {1, 1, 19}} {}

std::optional<MultiplierRange> ZevodGameConfigCommon::GetValidBetMultiplierRange(int64_t moves) const {
    for (const MultiplierRange& range : betMultiplierRanges) {
        // The top multiplier, 100, has no upper limit: a balance of 3,000,000,000 exceeds its int
        // maxMoves but still matches. Elsewhere both ends count: 450 falls below the minimums
        // 1000, 800 and 600, then fits 400 to 599 and gives 30.
        const bool isTopBet = range.multiplier == ValidBetMultiplierValues.back();
        if (moves >= range.minMoves && (isTopBet || moves <= range.maxMoves))
            return range;
    }
    return std::nullopt;
}

ZevodGameConfigCommon::CategoryData& ZevodGameConfigCommon::GetCategory(std::string_view categoryName) {
    return categoryName.empty() ? DefaultVariantRules : CurrentVariantRules();
}

std::optional<std::string> ZevodGameConfigCommon::GetValue(std::string_view categoryName, std::string_view key) {
    const std::optional<VariantEntry> entry = GetCategory(categoryName).GetEntryForKey(key);
    // An empty result means a missing key; a key stored with empty text still returns a value.
    return entry ? std::optional(entry->value) : std::nullopt;
}

std::optional<std::string> ZevodGameConfigCommon::GetValue(std::string_view key) {
    const std::optional<VariantEntry> entry = CurrentVariantRules().GetEntryForKey(key);
    return entry ? std::optional(entry->value) : std::nullopt;
}

void ZevodGameConfigCommon::SetValue(std::string_view key, std::string value) {
    CurrentVariantRules().SetValue(key, std::move(value));
}

ZevodGameConfigCommon::CategoryData& ZevodGameConfigCommon::CurrentVariantRules() {
    // Exists is tested before Instance is used; without a game manager the default variant
    // applies.
    const bool noObjectives = GameManagerVavuzZevod3::Exists() && GameManagerVavuzZevod3::Instance()->IsNoObjectives();
    SelectedVariant = noObjectives ? GameVariant::NoObjectives : GameVariant::Default;
    return noObjectives ? NoObjectivesVariantRules : DefaultVariantRules;
}

} // namespace Tarv::BQY
