#pragma once

#include "game/binding/adaptor_dynamic_base.h"
#include "game/binding/list_enabler.h"

namespace Engine {
class Image;
class Label;
} // namespace Engine

namespace Tarv {

class AdaptorList;
class AwardResult;

/// Shows one AwardResult: its awards, pictures, title and message.
class AdaptorAwardResult : public AdaptorDynamicBase {
    FIELDS(AwardAdaptor, StickerImage, BannerImage, AutoCollectEnabler, Title, Message, PersistentDataKey,
           useOrdinalNumbers, BackgroundImageToColorize)

public:
    void Adapt(const DataPointer& element) override;

    Ref<AdaptorList> AwardAdaptor;
    Ref<Image> StickerImage;
    Ref<Image> BannerImage;
    AdaptorHelperListEnabler AutoCollectEnabler;
    Ref<Label> Title;
    Ref<Label> Message;
    std::string PersistentDataKey;  ///< Where to find a result to show at the start, if anywhere.
    bool useOrdinalNumbers = false; ///< A message that is a number is a rank: "3rd".
    Ref<Image> BackgroundImageToColorize;

private:
    void Start() override;

    std::shared_ptr<AwardResult> shown;
};

/// Hands the results that wait in PersistentData to a list, and removes them, so that they are shown once.
class AdaptorLastAwardResultsSource : public Component {
    FIELDS(AwardsList)

public:
    Ref<AdaptorList> AwardsList;

private:
    void OnEnable() override;
};

} // namespace Tarv
