/*
 * Declares the game's root configuration as a set of tiered sections, each with a local and a
 * remote value. ConfigBase walks the sections named in FIELDS to initialize them on loading and to
 * find the one a remote key belongs to. The class is also a token activator, which gathers the
 * active tokens of its event schedules and caches them. Most section classes are only
 * forward-declared, which keeps their headers out of this one.
 */
#pragma once

#include "game/config/tiered_config.h"
#include "game/config/token_activator.h"
#include "game/core/frame_cache.h"

namespace Tarv {

// The parameter list has to agree with the template's real definition.
template <class Definition, class SaveDefinition, class Metadata, class CustomLogic>
class EventSchedule;

// A name is enough here because TieredConfig accepts an incomplete class. Code that reads members
// of a section's value must include the header that defines it.
class ActivePlayersConfig;
class AvatarMetadata;
class AwardVisual;
class BaseLeaderboardMetadata;
class EventCustomLogicBase;
class SocialAttackConfig;
class VaultHeistConfig;

namespace BQY {

class BountyConfigData;
class CardPackConfigData;
class CompetitiveEventCustomLogic;
class CompetitiveEventDefinition;
class CompetitiveEventSaveDefinition;
class DeterministicZevodPayoutsData;
class GameboardLevels;
class GameboardLevelsAreaRewards;
class MinigameEventDefinition;
class MinigameSaveDefinition;
class PlayerAccountLevels;
class PlayerInputMatchesDeterministicPayoutsData;
class ShieldRushEventDefinition;
class ShieldRushEventSaveDefinition;
class SlotsCollectEventDefinition;
class SlotsCollectEventSaveDefinition;
class ZevodGameConfigCommon;

// Fixes the leaderboard metadata and custom logic for events that need nothing special; the
// competitive event supplies its own of both.
template <class Definition, class SaveDefinition>
using PlainEventSchedule = EventSchedule<Definition, SaveDefinition, BaseLeaderboardMetadata, EventCustomLogicBase>;
using SlotsCollectEventSchedule = PlainEventSchedule<SlotsCollectEventDefinition, SlotsCollectEventSaveDefinition>;
using ShieldRushEventSchedule = PlainEventSchedule<ShieldRushEventDefinition, ShieldRushEventSaveDefinition>;
using MinigameEventSchedule = PlainEventSchedule<MinigameEventDefinition, MinigameSaveDefinition>;
using CompetitiveEventSchedule = EventSchedule<CompetitiveEventDefinition, CompetitiveEventSaveDefinition,
                                               AvatarMetadata, CompetitiveEventCustomLogic>;

} // namespace BQY
} // namespace Tarv

namespace Velvorn::Game::Common {

class OddsTableSlotReels;
class PayoutTableSlotReels;
class TripleFlipConfig;

/// How much longer the last two machines of a round spin, to build suspense.
struct SlotReelSpinsConfig {
    // Both default to 0, which adds no delay.
    FIELDS(SecondToLastSlotReelSpinDurationModifier, FinalSlotReelSpinDurationModifier)

    float SecondToLastSlotReelSpinDurationModifier = 0;
    float FinalSlotReelSpinDurationModifier = 0;
};

/// The game's root configuration: `ZevodGameConfig::Instance()->ZevodOdds.Current()`.
class ZevodGameConfig : public Tarv::ConfigBase<ZevodGameConfig>, public Tarv::ITokenActivator {
    // A section left out of this list is neither initialized on loading nor reachable by a remote
    // key. The order matters too: if two sections carry the same key, the earlier one takes the
    // remote value.
    FIELDS(ZevodOdds, DeterministicZevodPayouts, PlayerInputMatchesDeterministicPayouts,
           PlayerInputMatchesDeterministicPayoutsSecondary, ZevodPayouts, BountyConfig, SlotsCollectEvent,
           CompetitiveEvent, ShieldRushEvent, MinigameEvent, SlotReelSpins, PlayerLevels, GameboardLevels,
           GameboardLevelsAreaRewards, CommonSettings, ActivePlayersConfig, SocialAttackConfig, VaultHeist, TripleFlip,
           CardPackConfig)

public:
    // Short for the framework's template, since the sections come from several namespaces.
    template <class T>
    using Section = Tarv::TieredConfig<T>;

    ZevodGameConfig();
    ~ZevodGameConfig() override;

    /// The common settings in force; missing until the asset has been loaded.
    static Tarv::ConfigValue<Tarv::BQY::ZevodGameConfigCommon> Common();

    float SecondToLastSlotReelSpinDurationModifier() const;
    float FinalSlotReelSpinDurationModifier() const;
    /// The last machine is 1 from the end.
    float GetSlotMachineAnticipationDelay(int slotIndexFromEnd) const;

    /// Those of the four event schedules, worked out at most once a tick.
    std::vector<Tarv::TokenInfo> GetActiveTokens() override;

    /// Empty for a currency that is not a card pack.
    std::optional<int> GetPackSizeFromCurrency(const std::string& currencyType) const;
    // Returns the key stored in the visual, which may be empty. Being static, it can serve as an
    // event handler without an instance.
    static std::string GetCurrencyKeyFromAwardVisual(const Tarv::AwardVisual& awardVisual);

    // Like every section, its Current() is missing until the section has been initialized.
    Section<OddsTableSlotReels> ZevodOdds;
    Section<Tarv::BQY::DeterministicZevodPayoutsData> DeterministicZevodPayouts;
    Section<Tarv::BQY::PlayerInputMatchesDeterministicPayoutsData> PlayerInputMatchesDeterministicPayouts;
    // Has the same value class as the section above, so the key derived from the class name would
    // be the same for both. It needs a RemoteConfigKey of its own to receive remote values.
    Section<Tarv::BQY::PlayerInputMatchesDeterministicPayoutsData> PlayerInputMatchesDeterministicPayoutsSecondary;
    Section<PayoutTableSlotReels> ZevodPayouts;
    Section<Tarv::BQY::BountyConfigData> BountyConfig;
    // First of the four schedules that supply active tokens. A further schedule must also be added
    // to CalculateActiveTokens, or its tokens will not show.
    Section<Tarv::BQY::SlotsCollectEventSchedule> SlotsCollectEvent;
    Section<Tarv::BQY::CompetitiveEventSchedule> CompetitiveEvent;
    Section<Tarv::BQY::ShieldRushEventSchedule> ShieldRushEvent;
    Section<Tarv::BQY::MinigameEventSchedule> MinigameEvent;
    // Read through the two modifier accessors, which give 0 while it has no value in force.
    Section<SlotReelSpinsConfig> SlotReelSpins;
    Section<Tarv::BQY::PlayerAccountLevels> PlayerLevels;
    // Inside this class the bare name now means the member, so the value's class has to be written
    // with its namespace.
    Section<Tarv::BQY::GameboardLevels> GameboardLevels;
    Section<Tarv::BQY::GameboardLevelsAreaRewards> GameboardLevelsAreaRewards;
    // Static code reaches this through Common(), which also copes with an asset that is not
    // loaded.
    Section<Tarv::BQY::ZevodGameConfigCommon> CommonSettings;
    Section<Tarv::ActivePlayersConfig> ActivePlayersConfig;
    Section<Tarv::SocialAttackConfig> SocialAttackConfig;
    Section<Tarv::VaultHeistConfig> VaultHeist;
    Section<TripleFlipConfig> TripleFlip;
    // Supplies pack sizes; fixed ones are used while it has no value in force.
    Section<Tarv::BQY::CardPackConfigData> CardPackConfig;

private:
    void OnSingletonInitialize() override;
    void InitializeCardPackBridge();
    std::vector<Tarv::TokenInfo> CalculateActiveTokens() const;

    // Makes GetActiveTokens non-const. A section that changes after the tokens were worked out
    // shows its effect on a later tick.
    Tarv::FrameCache<std::vector<Tarv::TokenInfo>> activeTokensCache;
};

} // namespace Velvorn::Game::Common
