#pragma once

#include "game/core/prelude.h"
#include "game/social/profile_widgets.h"

#include <map>

namespace Engine {
class Image;
class Label;
class ScrollView;
class TextInput;
} // namespace Engine

namespace Tarv {

class ButtonScript;

/// The card background of one status tier.
struct PlayerProfileCardBackgroundData {
    FIELDS(Rank, CardBackground)

    /// The five tier names, lowest first, for the `Rank` field.
    static std::vector<std::string> GetValidRanks();

    std::string Rank;
    Ref<Sprite> CardBackground;
};

/// The player's own profile: avatar, id, editable name, member-since date, XP, the tier's card and the unlocked
/// casinos; the Facebook connection; and a tutorial mode for the first time it is shown.
class AdaptorPlayerProfile : public Component {
    FIELDS(ProfileInputField, PlayerIdText, avatar, EditAvatarButton, AvatarButton, _facebookLoginView, _closeButton,
           _scrollView, _casinoIconViewGo, _casinoIconsContainer, _propertiesTitle, _titleFormat, _memberSinceDateText,
           _levelValueText, _cardBackground, _cardBackgroundData, _disableOnFTUE, _enableOnFTUE, _mainContainer,
           _containerHeight)

public:
    static constexpr const char* UserChangedNameDataKey = "PlayerProfileUserSetName";
    /// Names are cut to this many UTF-16 units as they are typed.
    static constexpr size_t MaxNameLength = 24;

    /// The tier of an amount of cumulative XP, 0 (bronze) to 4 (diamond).
    static int TierIndex(int32_t xp);
    static std::string TierName(int32_t xp);
    /// Every plain space removed and the rest cut to `MaxNameLength` units.
    static std::string CleanTypedName(const std::string& text);
    static bool ValidateCardBackgroundData(const std::vector<PlayerProfileCardBackgroundData>& list);

    void OnProfileSubmit(const std::string& text);
    void OnProfileInputChanged(const std::string& text);
    void OnEditButtonPressed();
    void OnFacebookLogoutButtonPressed();
    void OnCloseButtonPressed();
    void OnFacebookLoginOperationComplete(BQY::PlayerProfileFacebookLoginResponseType response);
    void OnProfileAvatarChanged();

    Ref<TextInput> ProfileInputField;
    Ref<Label> PlayerIdText;
    Ref<Image> avatar;
    Ref<ButtonScript> EditAvatarButton;
    Ref<ButtonScript> AvatarButton;
    Ref<BQY::PlayerProfileFacebookLoginView> _facebookLoginView;
    Ref<ButtonScript> _closeButton;
    Ref<ScrollView> _scrollView;
    Ref<Template> _casinoIconViewGo;
    Ref<Transform> _casinoIconsContainer;
    Ref<Label> _propertiesTitle;
    std::string _titleFormat = "Properties({0})";
    Ref<Label> _memberSinceDateText;
    Ref<Label> _levelValueText;
    Ref<Image> _cardBackground;
    std::vector<PlayerProfileCardBackgroundData> _cardBackgroundData;
    std::vector<Ref<SceneObject>> _disableOnFTUE;
    std::vector<Ref<SceneObject>> _enableOnFTUE;
    Ref<RectTransform> _mainContainer;
    float _containerHeight = 675;

private:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void InitializeUI();
    void LoadPlayerProfilePicture();
    void LoadAndDisplayPlayerName();
    void SetInfoText();
    void UpdateUIBasedOnFacebookStatus();
    void ToggleUIBasedOnViewData();
    void UpdatePlayerNameFieldAndRemoveId(const std::string& playerName);
    void SetCardBackground();
    void UpdateUnlockedCasinoIcons();
    void ScrollToTop();
    bool IsFtue() const;
    void LoadAvatar(bool suppressPlaceholder);
    void DeviceLog(const std::string& message) const;
    Routine WatchAvatar(int id, Ref<Sprite> before);

    static Task<> SubmitName(Ref<AdaptorPlayerProfile> self, std::string text);
    static Task<> ReLoginToMurmexToUpdateUsernameOnChat();
    static Task<> Disconnect(Ref<AdaptorPlayerProfile> self);

    int _avatarLoadRequestId = 0;
    std::map<int, float> _avatarLoadStartTimeById;
};

} // namespace Tarv
