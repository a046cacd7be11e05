#pragma once

#include "game/core/global_events.h"
#include "game/core/localized_string.h"

namespace Engine {
class Button;
class Image;
class Label;
class Texture;
} // namespace Engine

namespace Tarv {

class DynamicButtonScript;

/// A label whose texts all start with the same effect tags.
struct TaggedTextAdaptorData {
    FIELDS(TextMesh, EffectPrefix)

    Ref<Label> TextMesh;
    std::string EffectPrefix;
};

/// The base of the components that write data into widgets. Every writer does nothing when its target is missing, so
/// that a screen may leave out any widget; the formatters make numbers, times and names look alike everywhere.
class AdaptorBase : public Component {
public:
    static void SendText(Ref<SceneObject> object, std::string_view text);
    static void SendText(Ref<SceneObject> object, const SerializableLocalizedString& text);
    /// Label i shows string i and is shown; labels beyond the strings are hidden.
    static void SendText(const std::vector<Ref<Label>>& labels, const std::vector<SerializableLocalizedString>& texts);
    static void SendText(Ref<Label> label, const SerializableLocalizedString& text);
    static void SendText(const std::vector<Ref<Label>>& labels, std::string_view text);
    static void SendText(Ref<Label> label, std::string_view text);
    static void SendText(const TaggedTextAdaptorData& target, std::string_view text);
    static void SendText(const TaggedTextAdaptorData& target, const SerializableLocalizedString& text);
    static void SendImageColor(Ref<Image> image, Color color);
    /// The whole texture, with its pivot at its lower left corner.
    static void SendTexture2D(Ref<SceneObject> object, Ref<Texture> texture);
    /// Only when there is a sprite.
    static void SendSprite(Ref<SceneObject> object, Ref<Sprite> sprite);
    static void SendSprite(Ref<Image> image, Ref<Sprite> sprite);
    /// Without a sprite, the image is hidden.
    static void SendSpriteOrDisable(Ref<Image> image, Ref<Sprite> sprite);
    static void SendSpriteOrDisable(Ref<SceneObject> object, Ref<Sprite> sprite);
    static void SendCountToUIImageHelperImageByCount(Ref<SceneObject> object, int count);
    /// To its slider, else its fill bar, else its image's fill amount.
    static void SendPercentToSlider(Ref<SceneObject> object, float value);
    static void SendInteractable(Ref<SceneObject> object, bool interactable);
    static void SendActive(Ref<SceneObject> object, bool active);
    static void LinkDynamicButtonScript(Ref<DynamicButtonScript> button, Ref<Object> owner,
                                        std::function<void()> action);
    static void UnlinkDynamicButtonScript(Ref<DynamicButtonScript> button, Ref<Object> owner);

    /// Makes `object` a button whose only listener asks for this tooltip.
    static void CreateButtonForTooltip(Ref<SceneObject> object, const std::string& text, TooltipLocation location);
    /// Adds a listener to `button` that asks for the tooltip beside it.
    static void SetupButtonForTooltip(Ref<Button> button, const std::string& text, TooltipLocation location);
    /// The key of the nearest menu state machine above, else the default context.
    static std::string GetMenuContext(Ref<SceneObject> object);
    static Vector2 GetCenterPosition(Ref<SceneObject> object);
    /// Counts a text up in compact numbers, easing in; it is empty until the count passes 1.
    static void SendCountUp(Ref<SceneObject> object, int64_t start, int64_t target, float duration, float delay);
    static void SendCountUp(Ref<SceneObject> object, int64_t target, float duration, float delay);
    static void SendCountUpPercentToSlider(Ref<SceneObject> object, float startPercent, float endPercent,
                                           float duration, float delay);

    /// With digit groups: "1,284,500".
    static std::string HelperFormatNumber(int64_t number);
    static std::string HelperFormatNumber(int32_t number) { return HelperFormatNumber(int64_t{number}); }
    static std::string HelperFormatNumber(uint64_t number);
    static std::string HelperFormatDateTime(DateTime date);
    static std::string HelperFormatPercentage(double value);
    /// "999", "1.5K", "12.3K", "1000K", "2.5B"; negative numbers in full.
    static std::string HelperFormatCompactNumber(int64_t number, bool removeTrailingZeros);
    /// A countdown, as "03:04" in the simple format and otherwise as "3m 4s". From an hour up it shows its two largest
    /// units only, unless days are hidden.
    static std::string HelperFormatTimer(TimeSpan duration, bool simpleFormat, bool hideSeconds, bool hideDays);
    static std::string HelperFormatTimer(int64_t seconds, bool simpleFormat, bool hideSeconds, bool hideDays);
    /// "1 days, 2 hours, 3 minutes".
    static std::string HelperFormatTimerInternal(TimeSpan duration);
    /// The largest unit, in words: "2 Hours".
    static std::string HelperFormatFullScreenTimer(int64_t seconds);
    /// "01:15.50".
    static std::string HelperFormatTimerWithMilliseconds(double totalSeconds);
    /// "LuckyStar#4821" reads "Lucky Star"; a name without a tag is left alone. It is plain text, never markup.
    static std::string HelperFormatPlayerName(std::string_view rawName);
};

/// Compact numbers for a label, remembering the last few it wrote.
struct AdaptorNumberFormatHelper {
    FIELDS(textField, length, Prefix)

    static constexpr int MaxCacheSize = 20;

    void Update(int64_t amount);
    std::string FormatNumber(int64_t amount);
    void AddToCache(int64_t amount, std::string text);

    Ref<SceneObject> textField;
    int32_t length = 5; ///< Not used.
    std::string Prefix;
    std::unordered_map<int64_t, std::string> cache;
    std::deque<int64_t> cacheOrder;
};

} // namespace Tarv
