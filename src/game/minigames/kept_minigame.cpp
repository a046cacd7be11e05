#include "game/minigames/kept_minigame.h"

#include "engine/data/serialise.h"
#include "game/account/player_account_data.h"
#include "game/account/save_monitor.h"
#include "game/minigames/attacks/social_attack_executor.h"
#include "game/minigames/attacks/social_attack_service.h"
#include "game/minigames/attacks/social_attack_target_service.h"
#include "game/minigames/vault_heist_config.h"
#include "game/online/server_time.h"
#include "game/startup/lifetime_scopes.h"

namespace Velvorn::Game::Common {

namespace {

/// The attack of a round that a quit left unfinished, against the player it was played against.
Task<> ReportAttack(std::string minigameType, KeptOpponent target, int64_t reward, std::optional<int64_t> ticket) {
    auto opponent = std::make_shared<Tarv::SocialAttackTargetData>();
    opponent->PlayerId = target.id;
    opponent->PlayerName = target.name;
    opponent->TargetType = static_cast<Tarv::AttackTargetType>(target.type);
    opponent->IsRealPlayer = true;
    co_await Tarv::SocialAttackExecutor::ExecuteAttackOnAsync(opponent, std::move(minigameType),
                                                              Saturate<int32_t>(reward), target.shieldUsed, ticket);
}

/// The asking for the ticket of the round on show and the save that keeps it: the round's report waits for both.
Engine::Task<> ticketKeeping;

/// A kept ticket that ends sooner than this is not played on again: a round is over well within it.
constexpr int64_t TicketMarginSeconds = 15 * 60;

/// The game's trusted clock, which measures how long a kept ticket has left.
int64_t TrustedNow() {
    const Tarv::ServerTime& clock = Tarv::ServerTime::Instance();
    return (clock.HasServerTime() ? clock.GetServerTimeUTC() : Clock::UtcNow()).ToUnixSeconds();
}

Engine::Task<> KeepTicket(std::string kind, int bet) {
    try {
        if (const std::optional<KeptMinigame> kept = KeptMinigame::Find();
            kept && kept->kind == kind && kept->ticket && kept->ticketExpiresAt &&
            TrustedNow() + TicketMarginSeconds < *kept->ticketExpiresAt) {
            // Saved with the round, and perhaps spent by a report whose game was killed before the save that forgot
            // the round: a new ticket would let that round's attack through twice.
            Log::Info("The {0} opened again plays on the ticket it was kept with", kind);
            co_return;
        }
        const std::optional<Tarv::AttackTicket> ticket = co_await Tarv::SocialAttackService::Instance().OpenTicketAsync(
            kind == KeptMinigame::Heist ? "VaultHeist" : "RaidMinigame", bet);
        std::optional<KeptMinigame> kept = KeptMinigame::Find();
        if (!ticket || !kept || kept->kind != kind)
            co_return; // Without a serial its report spends the newest ticket, as a back end without serials does.
        kept->ticket = ticket->Serial;
        kept->ticketExpiresAt =
            ticket->GoodForSeconds > 0 ? std::optional(TrustedNow() + ticket->GoodForSeconds) : std::nullopt;
        kept->Store();
        // The record holds the Moves that the round's match spent, and the round with them, from the frame that
        // queued it: a save now is as whole as any later one. A failed one keeps its changes on the device.
        if (Tarv::GLifetimeScope::Instance)
            co_await Tarv::GLifetimeScope::Resolve<Tarv::SaveMonitor>().AwaitableSave();
    } catch (const std::exception& error) {
        Log::Warning("The ticket of the {0} could not be kept: {1}", kind, error.what());
    }
}

} // namespace

using Tarv::PlayerAccountData;
using Tarv::BQY::GameCurrencies;

std::optional<KeptMinigame> KeptMinigame::Find() {
    PlayerAccountData& account = PlayerAccountData::Instance();
    const std::string text = account.TryGetString(Key, "");
    if (text.empty())
        return std::nullopt;
    try {
        KeptMinigame kept = FromJsonText<KeptMinigame>(text);
        if (kept.IsHeist() || kept.IsRaid())
            return kept;
        Log::Warning("The minigame kept from the last game is of no known kind, and is dropped: {0}", text);
    } catch (const std::exception& error) {
        Log::Warning("The minigame kept from the last game does not read, and is dropped: {0}", error.what());
    }
    account.ResetProperty(Key);
    return std::nullopt;
}

void KeptMinigame::Keep(const std::string& kind, int bet) {
    if (kind != Heist && kind != Raid)
        return;
    if (const std::optional<KeptMinigame> kept = Find()) {
        if (kept->kind == kind && kept->OpensAgain())
            return; // The one kept, opened again at the start, or on show now.
        Log::Warning("A {0} replaces the {1} that was kept unfinished", kind, kept->kind);
    }
    KeptMinigame{.kind = kind, .bet = std::max(1, bet)}.Store();
}

void KeptMinigame::Store() const {
    PlayerAccountData::Instance().SetString(Key, ToJsonText(*this));
}

void KeptMinigame::Forget() {
    PlayerAccountData& account = PlayerAccountData::Instance();
    if (account.PropertyExists(Key))
        account.ResetProperty(Key);
}

void KeptMinigame::PopupPaid() {
    std::optional<KeptMinigame> kept = Find();
    if (!kept || !kept->IsHeist() || !kept->popupCoins)
        return;
    kept->popupCoins.reset();
    kept->Store();
}

Engine::Task<> KeptMinigame::OpenTicket(std::string kind, int bet) {
    ticketKeeping = KeepTicket(std::move(kind), bet);
    return ticketKeeping;
}

Engine::Task<std::optional<int64_t>> KeptMinigame::TicketOf(std::string kind) {
    co_await Engine::Task<>(ticketKeeping);
    const std::optional<KeptMinigame> kept = Find();
    co_return kept && kept->kind == kind ? kept->ticket : std::nullopt;
}

std::optional<std::string> KeptMinigame::SettleAtStart() {
    const std::optional<KeptMinigame> kept = Find();
    if (!kept)
        return std::nullopt;
    if (kept->OpensAgain()) {
        Log::Info("The {0} that the last game left unfinished opens again", kept->kind);
        return kept->kind;
    }
    PlayerAccountData& account = PlayerAccountData::Instance();
    const char* minigameType = kept->IsHeist() ? "VaultHeist" : "RaidMinigame";
    if (kept->IsHeist()) {
        Log::Info("The vault heist that the last game left unfinished pays {0} coins by its win popup and {1} by "
                  "itself",
                  kept->popupCoins.value_or(0), *kept->heistCoins);
        if (kept->popupCoins)
            account.AddToWallet(GameCurrencies::Coins, *kept->popupCoins, "Award", "Minigame");
        account.AddToWallet(GameCurrencies::Coins, *kept->heistCoins, "Award", "VaultHeist", "", true);
        if (kept->tutorialStep > Tarv::VaultHeistConfig::TutorialStep())
            Tarv::VaultHeistConfig::SetTutorialStep(kept->tutorialStep);
    } else {
        Log::Info("The raid that the last game left unfinished pays {0} coins", *kept->payout);
        account.UpdateRaidMinigameSuccessChance();
        account.AddToWallet(GameCurrencies::Coins, *kept->payout, "Award", "RaidMinigame", "", true);
    }
    Forget();
    // As the end of the round reports it: a heist's loot before its win popup's bet, a raid's payout after its end
    // screen's.
    if (kept->target && !kept->target->id.empty())
        ReportAttack(minigameType, *kept->target, kept->IsHeist() ? *kept->heistCoins : *kept->payout, kept->ticket);
    return std::nullopt;
}

std::optional<KeptOpponent> KeptMinigame::OpponentNow(bool shieldUsed) {
    const auto& opponent = Tarv::SocialAttackTargetService::Instance().SelectedTarget();
    if (!opponent || !opponent->IsRealPlayer || opponent->PlayerId.empty())
        return std::nullopt;
    return KeptOpponent{.id = opponent->PlayerId,
                        .name = opponent->PlayerName,
                        .type = static_cast<int>(opponent->TargetType),
                        .shieldUsed = shieldUsed};
}

} // namespace Velvorn::Game::Common
