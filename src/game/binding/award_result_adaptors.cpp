/*
 * Puts award results on screen, either one result on a set of widgets or the last group of results
 * in a list. A single result arrives through Adapt, called from outside or from Start when a
 * storage key is set. The group is taken out of PersistentData when its source is enabled, so it
 * has to be stored there before that.
 */
#include "game/binding/award_result_adaptors.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/account/awards.h"
#include "game/account/persistent_data.h"
#include "game/binding/adaptor_list.h"
#include "game/core/number_text.h"

namespace Tarv {

REGISTER_COMPONENT(AdaptorAwardResult);
REGISTER_COMPONENT(AdaptorLastAwardResultsSource);

/// Without a sprite, the image stays as it was authored.
static void ShowSprite(Ref<Image> image, Ref<Sprite> sprite) {
    if (image && sprite) {
        image->sprite = sprite;
        image->sceneObject->SetActive(true);
    }
}

void AdaptorAwardResult::Start() {
    AdaptorDynamicBase::Start();
    // An empty key means that the result comes only from a caller of Adapt.
    if (PersistentDataKey.empty())
        return;
    if (const auto result = PersistentData::Instance().Get<std::shared_ptr<AwardResult>>(PersistentDataKey))
        Adapt(result);
}

void AdaptorAwardResult::Adapt(const DataPointer& element) {
    const auto result = std::dynamic_pointer_cast<AwardResult>(element);
    if (!result) {
        // typeid on a dereferenced pointer names the runtime type but throws on null, hence the
        // check before it is used.
        const IDynamicData* given = element.get();
        return Log::Error("AdaptorAwardResult received invalid data type of type {0}",
                          given ? SimpleTypeName(typeid(*given)) : "null");
    }
    // Compares pointers and not contents: the same object given twice is skipped, while a new
    // object with equal contents is shown again.
    if (std::exchange(shown, result) == result)
        return;

    ShowSprite(BannerImage, result->BannerImage);
    ShowSprite(StickerImage, result->StickerImage);
    if (AwardAdaptor)
        AwardAdaptor->SetFloatingData(result->Awards.Children());
    AutoCollectEnabler.Update(result->IsAutoCollect);
    if (Title)
        Title->SetText(result->Title);

    Log::Info("⭐ AdaptorAwardResult: Setting message text: {0}", result->Message);
    // A message that does not parse as a number has no rank and is shown unchanged, even with
    // ordinals switched on.
    const std::optional<int> rank = useOrdinalNumbers ? ParseInt(result->Message) : std::nullopt;
    if (Message)
        Message->SetText(rank ? FormatOrdinal(*rank) : result->Message);
    if (BackgroundImageToColorize)
        BackgroundImageToColorize->color = result->ThemeColor;
}

void AdaptorLastAwardResultsSource::OnEnable() {
    PersistentData& store = PersistentData::Instance();
    const auto group = store.Get<std::shared_ptr<GroupedAwardResult>>(GroupedAwardResult::LastAwardResultsKey);
    // Removed before the checks, so an empty group is used up too; the local shared pointer keeps
    // the results alive for the rest of the method.
    store.Remove(GroupedAwardResult::LastAwardResultsKey);
    if (!group || group->Results.empty())
        return Log::Error(
            "No Last Award Results found. Need to set LastAwardResults with a GroupedAwardResult structure.");

    Log::Info("Setting Last Award Results");
    if (AwardsList)
        AwardsList->SetFloatingData(group->Children());
    else
        Log::Error("AdaptorLastAwardResultsSource: AwardsList reference is not set");
}

} // namespace Tarv
