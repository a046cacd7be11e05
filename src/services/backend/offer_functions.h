#pragma once

#include "engine/data/json.h"

#include <optional>

namespace Services {

/// Makes "Starter_Pack" and "referralLink" callable on the back end, with the referral's settings of
/// content/cloud/functions.json. Calling it again reads them again.
void AddOfferFunctions();

namespace OfferFunctions {
/// How long the starter pack sells from a player's first call: as long as the store's starter offer runs.
constexpr int64_t StarterPackSeconds = 30 * 3600;
/// "referralLink" counts an invitee once, and only an account made no more than `newAccountSeconds` before it names
/// its inviter, and after the inviter's; from one device at most `perDevice` in `perDeviceSeconds`, however many
/// accounts it makes; and for one inviter at most `perInviter` in `perInviterSeconds`, however many devices name them.
struct ReferralRules {
    int64_t newAccountSeconds = 86400;
    int64_t perDevice = 1;
    int64_t perDeviceSeconds = 86400;
    int64_t perInviter = 5;
    int64_t perInviterSeconds = 86400;
};
void SetReferralRules(const ReferralRules& rules);
ReferralRules CurrentReferralRules();
/// The answer "Starter_Pack" gives in place of its own, while one is set.
void StageStarterPack(std::optional<Engine::Json> record);
} // namespace OfferFunctions

} // namespace Services
