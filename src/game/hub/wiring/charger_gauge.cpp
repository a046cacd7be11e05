/*
 * Reads the wallet balance and the charger's maximum on every late update, and touches the label
 * and bar when either number has changed.
 */
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/ui/slider.h"
#include "game/account/player_account_data.h"

/// Shows a charged currency's balance against the most that its charger gives: "42 / 50".
class ChargerGauge : public Component {
    FIELDS(currency, bar, label)

public:
    void LateUpdate() override {
        Tarv::PlayerAccountData& account = Tarv::PlayerAccountData::Instance();
        const std::pair amounts(account.wallet.Get(currency), account.Chargers.GetMax(currency));
        // The exchange stores the new pair and returns the old one. An empty optional equals no
        // pair, so the first pass draws.
        if (std::exchange(shown, amounts) == amounts)
            return;
        const auto [balance, capacity] = amounts;
        label->SetText(Format("{0:N0} / {1:N0}", balance, capacity));
        // 60 of 50 gives a full bar beside "60 / 50"; a capacity of 0 gives an empty bar, not a
        // division by zero.
        bar->SetValue(capacity > 0 ? Clamp01(static_cast<float>(balance) / capacity) : 0);
    }

    std::string currency = "Moves";
    Ref<FillBar> bar;
    Ref<Label> label;

private:
    std::optional<std::pair<int64_t, int64_t>> shown;
};

REGISTER_COMPONENT(ChargerGauge);
