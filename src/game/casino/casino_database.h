#pragma once

#include "game/casino/casino_data.h"
#include "game/core/database.h"

namespace Tarv::BQY {

/// The chain of casinos, and which of them the player is on.
class CasinoDatabase : public ScriptableDatabase<CasinoDatabase, CasinoDataElement> {
public:
    /// The casinos' keys, in the order they are played.
    const std::vector<std::string>& CasinoOrder();
    void GenerateCasinoOrder();

    /// The first casino for an unknown key.
    ElementPointer GetElementByKey(std::string_view casinoKey) const { return Find(casinoKey); }
    /// Null outside the order.
    ElementPointer GetCasinoByIndex(int index);
    ElementPointer GetCurrentCasino() { return GetElementByKey(CasinoOrder().at(farthestCasinoIndex)); }
    int FarthestCasinoRawIndex() const { return farthestCasinoIndex; }

    /// The display name that the account holds.
    std::string FarthestUnlockedCasino();
    void SetFarthestUnlockedCasino(std::string casinoName);

    /// Unlocks every casino that follows a completed one, and makes the last of those current. It never locks one.
    void ValidateAndFixCasinoProgression();
    void PreloadCurrentCasinoAssets() { GetCurrentCasino()->PreloadCasinoAssets(); }

private:
    void InitAfterLoad() override { GenerateCasinoOrder(); }
    bool InitializesElementsOnLoad() const override { return false; }

    std::vector<std::string> casinoOrder;
    int farthestCasinoIndex = 0;
};

} // namespace Tarv::BQY
