#pragma once

#include "game/events/panels/adaptor_event_panel_base.h"

namespace Engine {
class Label;
}

namespace Velvorn::Game::Common {

/// The shield rush's popup: the tier being filled, the awards of every tier, and the collect of what is pending.
class AdaptorShieldRushPanel : public AdaptorTieredEventPanel {
    DERIVED_FIELDS(AdaptorTieredEventPanel, collectButton, closeButton)

public:
    std::shared_ptr<Tarv::IEventSchedule> GetEventSchedule() const override;
    /// Pays the pending tiers and opens the award results. Returns at once; a second claim while one runs does
    /// nothing.
    void ClaimRewards();
    bool IsClaiming() const { return claiming; }

    Ref<SceneObject> collectButton;
    Ref<SceneObject> closeButton;

protected:
    std::string LogPrefix() const override { return "[ShieldRushPanel]"; }
    std::shared_ptr<Tarv::EventImageSetBase> FindThemeImageSet() override;
    bool ComputeEventComplete(const std::shared_ptr<Tarv::TieredAward>& tier) const override;
    void SetManualCollectState(bool hasPending) override;
    void HandleAutoCollect(bool hasPending) override;

private:
    static Task<> RunClaim(Ref<AdaptorShieldRushPanel> self);

    bool claiming = false;
};

/// Dresses the shield rush's popup in the running event's theme.
class AdaptorShieldRushTheme : public Tarv::AdaptorDynamicBase {
    DERIVED_FIELDS(Tarv::AdaptorDynamicBase, popupHeader, popupDecoBottomLeft, popupDecoBottomRight, popupDecoTop,
                   stickerImage, backgroundGradient, collectButton, rulesText, reelImages)

public:
    void Adapt(const Tarv::DataPointer& element) override;
    void OnEnable() override;
    void Start() override;

    Ref<Engine::Image> popupHeader, popupDecoBottomLeft, popupDecoBottomRight, popupDecoTop, stickerImage;
    Ref<Engine::Image> backgroundGradient;
    Ref<SceneObject> collectButton;
    Ref<Engine::Label> rulesText;
    std::vector<Ref<Engine::Image>> reelImages;
};

/// The time left in the shield rush, every frame.
class ShieldRushEventCountdownTimer : public Component {
    FIELDS(tmp)

public:
    void Update() override;

    Ref<Engine::Label> tmp;

private:
    TimeSpan _timeSpan;
};

} // namespace Velvorn::Game::Common
