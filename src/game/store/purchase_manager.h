#pragma once

#include "game/core/localized_string.h"
#include "game/core/singleton.h"

namespace Tarv {

// TODO: The scripts that lead from a shortfall to the store.
struct PurchaseManagerSettings {
    FIELDS(isEnabled, getConversionData, isDebug, GetCashButtonTitle, GetCoinsButtonTitle)

    bool isEnabled = true;
    bool getConversionData = true;
    bool isDebug = true;
    SerializableLocalizedString GetCashButtonTitle;
    SerializableLocalizedString GetCoinsButtonTitle;
};

/// Sells for real money, and reports the revenue to install attribution.
class PurchaseManagerIAP : public SingletonComponent<PurchaseManagerIAP> {
public:
    // TODO: Start in-app purchasing and install attribution. Until then nothing can be bought.
    void StartPurchaseManager() {}
};

} // namespace Tarv
