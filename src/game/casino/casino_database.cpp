/*
 * Puts the casinos in play order and derives from the completed ones which are unlocked. The order
 * is a list of keys sorted by Order, built on first use, and lookups by index go through it.
 * ValidateAndFixCasinoProgression repairs the saved unlock flags and then the saved farthest
 * casino name.
 */
#include "game/casino/casino_database.h"

#include "engine/render/sprite.h"
#include "game/account/player_account_data.h"
#include "game/core/auto_load.h"

namespace Tarv::BQY {

AUTO_LOAD_SINGLETON(CasinoDatabase, 24);

static constexpr std::string_view FARTHEST_UNLOCKED_CASINO_KEY = "Casino_FarthestUnlocked";

const std::vector<std::string>& CasinoDatabase::CasinoOrder() {
    // An empty list means not built yet; once filled, it does not follow later changes to
    // Elements.
    if (casinoOrder.empty())
        GenerateCasinoOrder();
    return casinoOrder;
}

void CasinoDatabase::GenerateCasinoOrder() {
    // Sorts a copy, so Elements keeps its own order.
    ElementList sorted = Elements;
    SortBy(sorted, [](const ElementPointer& casino) { return casino->Order; });
    casinoOrder = Mapped(sorted, [](const ElementPointer& casino) { return casino->key; });
}

CasinoDatabase::ElementPointer CasinoDatabase::GetCasinoByIndex(int index) {
    return IsValidIndex(CasinoOrder(), index) ? GetElementByKey(casinoOrder[index]) : nullptr;
}

std::string CasinoDatabase::FarthestUnlockedCasino() {
    // Needs at least one casino, as at(0) throws on an empty order.
    const std::string& first = GetElementByKey(CasinoOrder().at(0))->casinoName;
    return PlayerAccountData::Instance().TryGetString(FARTHEST_UNLOCKED_CASINO_KEY, first);
}

void CasinoDatabase::SetFarthestUnlockedCasino(std::string casinoName) {
    PlayerAccountData::Instance().SetString(FARTHEST_UNLOCKED_CASINO_KEY, std::move(casinoName));
}

void CasinoDatabase::ValidateAndFixCasinoProgression() {
    farthestCasinoIndex = 0;
    // Stops before the last casino, which has no successor to unlock. If the first two of four are
    // completed, farthestCasinoIndex ends at 2.
    for (int index = 0; index + 1 < Engine::Count(CasinoOrder()); ++index) {
        const ElementPointer casino = GetCasinoByIndex(index);
        if (index == 0)
            casino->SetIsUnlocked(true);
        if (casino->IsCompleted()) {
            GetCasinoByIndex(index + 1)->SetIsUnlocked(true);
            farthestCasinoIndex = index + 1;
        }
    }

    const std::string& current = GetCurrentCasino()->casinoName;
    if (current != FarthestUnlockedCasino()) {
        SetFarthestUnlockedCasino(current);
        Log::Info("Farthest Unlocked Casino: {0}", current);
    }
}

} // namespace Tarv::BQY
