#pragma once

#include "game/account/awards.h"
#include "services/cloud/purchasing.h"

namespace Tarv {

/// Gives the player what a real-money product pays out, under one metrics batch, and announces it.
class PurchaseGranter {
public:
    using Payouts = std::vector<std::shared_ptr<Services::CatalogPayout>>;

    /// Completes once the awards are granted and announced. Fails, announcing nothing, when the grant fails.
    /// `beforeAnnouncing` runs after the awards and before the save request and the granted events.
    static Task<> GrantPurchasePayouts(Payouts payouts, std::string sku, std::function<void()> beforeAnnouncing = {});
    /// Store payout definitions, each converted into a catalogue payout in order.
    static Task<> GrantPurchasePayouts(std::vector<Services::CatalogPayout> definitions, std::string sku);
};

} // namespace Tarv
