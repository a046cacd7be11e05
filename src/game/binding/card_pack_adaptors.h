#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Image;
class Label;
} // namespace Engine

namespace Tarv::BQY {
class CardPackInfo;
}

namespace Tarv {

/// Shows the pack that the information popup was opened for: its name, description, card count and icon.
class AdaptorCardPackBasicInfo : public Component {
    FIELDS(PackNameText, PackDescriptionText, CardCountText, PackIconImage)

public:
    void OnEnable() override;

    Ref<SceneObject> PackNameText;
    Ref<SceneObject> PackDescriptionText;
    Ref<SceneObject> CardCountText;
    Ref<Image> PackIconImage;

protected:
    /// The prefix of its log lines, and what they call the info they show.
    virtual std::string_view Prefix() const { return "[AdaptorCardPackBasicInfo]"; }
    virtual std::string_view Showing() const { return "Displaying basic info for "; }
    virtual void ShowMore(const BQY::CardPackInfo*) {}
};

/// The same, with the chance of each rarity.
class AdaptorCardPackDetailedInfo : public AdaptorCardPackBasicInfo {
    DERIVED_FIELDS(AdaptorCardPackBasicInfo, RarityChanceTexts)

public:
    void DisplayRarityChances(const BQY::CardPackInfo& pack);
    void ClearRarityChances();

    std::vector<Ref<Label>> RarityChanceTexts;

protected:
    std::string_view Prefix() const override { return "[AdaptorCardPackDetailedInfo]"; }
    std::string_view Showing() const override { return "Displaying detailed info for "; }
    void ShowMore(const BQY::CardPackInfo* pack) override;
};

} // namespace Tarv
