/*
 * Fills the player's own profile from the account, the casino database and the avatar manager when
 * the component starts, then answers its buttons, the name field and the avatar event. Typed text
 * is cleaned on each change and goes to the sign-in service when editing ends; an accepted name is
 * stored in the account before the scene is told. The rename and the Facebook disconnect run as
 * static tasks that hold a reference to the view and test it after waiting, since the view may be
 * gone by then. Tutorial mode is read from `PersistentData` and applied last, over the normal
 * layout.
 */
#include "game/social/player_profile_own.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text_input.h"
#include "game/account/currencies.h"
#include "game/account/persistent_data.h"
#include "game/account/player_account_data.h"
#include "game/casino/casino_database.h"
#include "game/hub/game_manager.h"
#include "game/menus/button_script.h"
#include "game/menus/system_popups.h"
#include "game/online/cloud_login.h"
#include "game/online/facebook_manager.h"
#include "game/social/avatar_manager.h"
#include "game/social/murmex_login.h"
#include "game/social/player_profile_view.h"
#include "game/social/swear_word_filter.h"
#include "services/cloud/authentication.h"
#include "services/device/storage.h"

#include <algorithm>

namespace Tarv {

REGISTER_COMPONENT(AdaptorPlayerProfile);
REGISTER_CALLABLE(AdaptorPlayerProfile, OnEditButtonPressed);
REGISTER_CALLABLE(AdaptorPlayerProfile, OnFacebookLogoutButtonPressed);
REGISTER_CALLABLE(AdaptorPlayerProfile, OnCloseButtonPressed);

namespace {

constexpr std::array<const char*, 5> TierNames = {"bronze", "silver", "gold", "platinum", "diamond"};

// Empty without an account: the id label is then blank and the avatar request carries an empty id.
std::string OwnPlayerId() {
    return PlayerAccountData::Exists() ? PlayerAccountData::Instance().PlayerId() : "";
}

std::string AccountName() {
    return PlayerAccountData::Exists() ? PlayerAccountData::Instance().Name : "";
}

void ShowPopup(const std::string& text) {
    if (SystemPopups::Exists())
        SystemPopups::Instance()->ShowPopupOk(text);
}

// `pick` is a plain function pointer, so a lambda passed here cannot capture. It runs only once
// the manager is known to exist; without one the event is dropped.
void RaiseSceneEvent(Event<>* (*pick)(GameManagerVavuzZevod3&)) {
    if (GameManagerVavuzZevod3::Exists())
        pick(*GameManagerVavuzZevod3::Instance())->Invoke();
}

std::string SpriteName(const Ref<Sprite>& sprite) {
    return sprite ? sprite->name : "null";
}

// Climbs from the image to the root and puts each name in front, which gives a path from the root
// down, such as Canvas/Profile/Avatar.
std::string ImagePath(const Ref<Image>& image) {
    if (!image)
        return "null";
    std::string path;
    for (Ref<Transform> at = image->transform; at; at = at->Parent())
        path = path.empty() ? at->sceneObject->name : at->sceneObject->name + "/" + path;
    return path;
}

/// The length of one UTF-8 sequence that starts with `lead`, and how many UTF-16 units its character takes.
std::pair<size_t, size_t> Utf8Step(unsigned char lead) {
    // Tested from the highest limit down, since a lead of 0xF0 passes the lower limits as well.
    // Four-byte characters need a surrogate pair in UTF-16, hence two units.
    if (lead >= 0xF0)
        return {4, 2};
    if (lead >= 0xE0)
        return {3, 1};
    if (lead >= 0xC0)
        return {2, 1};
    // A stray continuation byte (0x80 to 0xBF) lands here with ASCII and steps by one, so the
    // caller's walk moves forward on malformed text too.
    return {1, 1};
}

} // namespace

std::vector<std::string> PlayerProfileCardBackgroundData::GetValidRanks() {
    return {TierNames.begin(), TierNames.end()};
}

// Each tier below the last spans 48 XP: 47 gives 0, 48 gives 1, 191 gives 3, and 192 or more stays
// at 4. Negative amounts clamp to 0, so the result is a valid index into `TierNames`.
int AdaptorPlayerProfile::TierIndex(int32_t xp) {
    return std::clamp(xp / 48, 0, 4);
}

std::string AdaptorPlayerProfile::TierName(int32_t xp) {
    return TierNames.at(TierIndex(xp));
}

std::string AdaptorPlayerProfile::CleanTypedName(const std::string& text) {
    std::string result;
    size_t units = 0;
    for (size_t at = 0; at < text.size();) {
        const auto [bytes, width] = Utf8Step(static_cast<unsigned char>(text[at]));
        // The remaining length caps the step, so a sequence cut off at the end of the text is not
        // read past it.
        const std::string_view character(text.data() + at, std::min(bytes, text.size() - at));
        at += character.size();
        // Skipped before the length test, so spaces use up none of the limit. Tabs and other white
        // space are kept and counted.
        if (character == " ")
            continue;
        // A character goes in whole or not at all: after 23 letters, a two-unit emoji would make
        // 25, so the name ends at 23. Nothing after it is tried, even if it would fit.
        if (units + width > MaxNameLength)
            break;
        units += width;
        result += character;
    }
    return result;
}

// Requires an entry for each tier name, whatever its letter case. Order, duplicates and additional
// ranks do not matter.
bool AdaptorPlayerProfile::ValidateCardBackgroundData(const std::vector<PlayerProfileCardBackgroundData>& list) {
    return std::ranges::all_of(TierNames, [&](const char* tier) {
        return std::ranges::any_of(list, [&](const auto& entry) { return ToLower(entry.Rank) == tier; });
    });
}

void AdaptorPlayerProfile::OnEnable() {
    if (GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->onPlayerProfileAvatarChanged.Add(
            this, &AdaptorPlayerProfile::OnProfileAvatarChanged);
    if (_facebookLoginView)
        _facebookLoginView->OnOperationComplete.Add(this, &AdaptorPlayerProfile::OnFacebookLoginOperationComplete);
    if (_closeButton)
        _closeButton->OnSuccess.Add(this, &AdaptorPlayerProfile::OnCloseButtonPressed);
}

// Undoes the subscriptions of `OnEnable`, so a disabled view gets no avatar, login or close
// events. The two lists must be kept in step.
void AdaptorPlayerProfile::OnDisable() {
    if (GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->onPlayerProfileAvatarChanged.RemoveAll(this);
    if (_facebookLoginView)
        _facebookLoginView->OnOperationComplete.RemoveAll(this);
    if (_closeButton)
        _closeButton->OnSuccess.RemoveAll(this);
}

// The field's listeners are added here and not in `OnEnable`, so enabling the view again does not
// add them again.
void AdaptorPlayerProfile::Start() {
    if (ProfileInputField) {
        ProfileInputField->onEndEdit.Add(this, &AdaptorPlayerProfile::OnProfileSubmit);
        ProfileInputField->onValueChanged.Add(this, &AdaptorPlayerProfile::OnProfileInputChanged);
    }
    InitializeUI();
}

// The order matters. `SetInfoText` writes the name again without its '#' part, and the tutorial
// step comes last because it may blank that name and hide objects set up before it.
void AdaptorPlayerProfile::InitializeUI() {
    LoadPlayerProfilePicture();
    LoadAndDisplayPlayerName();
    SetInfoText();
    UpdateUIBasedOnFacebookStatus();
    ToggleUIBasedOnViewData();
}

// The key is looked up first, so that `Get` is asked only for an entry that exists; no entry means
// normal mode.
bool AdaptorPlayerProfile::IsFtue() const {
    const PersistentData& data = PersistentData::Instance();
    return Contains(data.GetAllKeys(), PlayerProfileView::InitDataKey) &&
           data.Get<PlayerProfileViewInitData>(PlayerProfileView::InitDataKey).IsFTUE;
}

void AdaptorPlayerProfile::DeviceLog(const std::string& message) const {
    Log::Info("[PlayerProfileDebug] t={0:F3} {1}", Time::UnscaledNow(), message);
}

void AdaptorPlayerProfile::LoadPlayerProfilePicture() {
    const bool ftue = IsFtue();
    if (ftue)
        DeviceLog("Loading the avatar in tutorial mode into " + ImagePath(avatar));
    LoadAvatar(ftue);
}

void AdaptorPlayerProfile::LoadAvatar(bool suppressPlaceholder) {
    if (!avatar)
        return;
    // Taken before the request, so that a sprite set during the call itself still counts as a
    // change.
    const Ref<Sprite> before = avatar->sprite;
    const int id = ++_avatarLoadRequestId;
    _avatarLoadStartTimeById[id] = static_cast<float>(Time::UnscaledNow());
    AvatarManager::Instance().LoadAvatarForImage(OwnPlayerId(), avatar, nullptr, suppressPlaceholder);
    StartRoutine(WatchAvatar(id, before));
}

// Only reports how the load went, by polling once a frame; it does not touch the image. Loads may
// overlap, and each has its own watch, told apart by `id`.
Routine AdaptorPlayerProfile::WatchAvatar(int id, Ref<Sprite> before) {
    const float started = _avatarLoadStartTimeById[id];
    while (true) {
        const float elapsed = static_cast<float>(Time::UnscaledNow()) - started;
        // Compares which sprite is shown, not how it looks. A load that ends with the same sprite
        // object therefore runs into the time limit below.
        if (avatar && avatar->sprite.Get() != before.Get()) {
            DeviceLog(Format("Avatar sprite CHANGED id={0} from={1} to={2} elapsed={3:F3}s", id, SpriteName(before),
                             SpriteName(avatar->sprite), elapsed));
            break;
        }
        if (elapsed >= 15) {
            DeviceLog(Format("Avatar sprite change TIMEOUT id={0} current={1} ", id,
                             SpriteName(avatar ? avatar->sprite : nullptr)));
            break;
        }
        co_await NextFrame();
    }
    _avatarLoadStartTimeById.erase(id);
}

// Without an account the name field is emptied and the date and XP labels keep what they show.
void AdaptorPlayerProfile::LoadAndDisplayPlayerName() {
    if (ProfileInputField)
        ProfileInputField->SetText(AccountName(), Notify::No);
    if (!PlayerAccountData::Exists())
        return;
    const PlayerAccountData& account = PlayerAccountData::Instance();
    if (_memberSinceDateText)
        _memberSinceDateText->SetText(Format("{0:d}", account.AccountCreatedAt()));
    if (_levelValueText)
        _levelValueText->SetText(
            std::to_string(static_cast<int32_t>(account.wallet.Get(BQY::GameCurrencies::PlayerCommulativeXP))));
}

void AdaptorPlayerProfile::SetInfoText() {
    if (PlayerIdText) {
        // Rich text is turned off before the id is set, so that characters resembling markup are
        // shown as they are.
        PlayerIdText->richText = false;
        PlayerIdText->SetText(OwnPlayerId());
    }
    if (ProfileInputField)
        UpdatePlayerNameFieldAndRemoveId(AccountName());
    SetCardBackground();
    UpdateUnlockedCasinoIcons();
}

void AdaptorPlayerProfile::UpdateUIBasedOnFacebookStatus() {
    if (EditAvatarButton)
        EditAvatarButton->sceneObject->SetActive(true);
    if (AvatarButton)
        AvatarButton->SetInteractable(true);
}

// Works in one direction: outside the tutorial it returns at once and does not restore what an
// earlier tutorial run changed.
void AdaptorPlayerProfile::ToggleUIBasedOnViewData() {
    if (!IsFtue())
        return;
    for (const Ref<SceneObject>& object : _disableOnFTUE)
        if (object)
            object->SetActive(false);
    for (const Ref<SceneObject>& object : _enableOnFTUE)
        if (object)
            object->SetActive(true);
    if (_mainContainer) {
        _mainContainer->SetSize({_mainContainer->Size().x, _containerHeight});
        if (const Ref<Image> background = _mainContainer->sceneObject->GetComponent<Image>())
            background->SetEnabled(false);
    }
    // The field starts blank until a rename has succeeded once, which is when `SubmitName` sets
    // this key. The stored account name is not altered.
    if (Services::Prefs().GetInt(UserChangedNameDataKey, 0) == 0 && ProfileInputField)
        ProfileInputField->SetText("", Notify::No);
}

// Shows the part before the first '#': "Ana#1234" becomes "Ana", and a name without '#' is shown
// whole. `Notify::No` keeps this write from coming back through `OnProfileInputChanged`.
void AdaptorPlayerProfile::UpdatePlayerNameFieldAndRemoveId(const std::string& playerName) {
    if (!ProfileInputField)
        return;
    ProfileInputField->SetText(playerName.substr(0, playerName.find('#')), Notify::No);
}

void AdaptorPlayerProfile::SetCardBackground() {
    if (!_cardBackground || !PlayerAccountData::Exists())
        return;
    const auto xp =
        static_cast<int32_t>(PlayerAccountData::Instance().wallet.Get(BQY::GameCurrencies::PlayerCommulativeXP));
    const std::string tier = TierName(xp);
    // The first entry with the exact tier name wins. If none matches, the card keeps its present
    // sprite.
    for (const PlayerProfileCardBackgroundData& entry : _cardBackgroundData)
        if (entry.Rank == tier) {
            _cardBackground->sprite = entry.CardBackground;
            return;
        }
}

// Adds cells without removing earlier ones, so it relies on running once, through `Start`. A
// second run would show each casino twice.
void AdaptorPlayerProfile::UpdateUnlockedCasinoIcons() {
    if (!BQY::CasinoDatabase::Exists())
        return;
    std::vector<std::shared_ptr<BQY::CasinoDataElement>> unlocked =
        Filtered(BQY::CasinoDatabase::Instance()->GetAll(), [](const auto& casino) { return casino->IsUnlocked(); });
    // Stable, so casinos with an equal `Order` keep the database's sequence.
    std::ranges::stable_sort(unlocked, {}, [](const auto& casino) { return casino->Order; });
    if (_propertiesTitle)
        _propertiesTitle->SetText(Format(_titleFormat, unlocked.size()));
    if (_casinoIconViewGo && _casinoIconsContainer)
        for (const auto& casino : unlocked) {
            const Ref<SceneObject> cell = Instantiate(_casinoIconViewGo, {.parent = _casinoIconsContainer});
            cell->SetActive(true);
            if (const Ref<BQY::CasinoIconView> view = cell->GetComponent<BQY::CasinoIconView>())
                view->SetIcon(casino->casinoIcon);
        }
    ScrollToTop();
}

void AdaptorPlayerProfile::ScrollToTop() {
    if (_scrollView)
        _scrollView->SetVerticalNormalizedPosition(1);
}

// Cleans the text on each keystroke and writes it back. Typing "A b#c" leaves "Ab": the space goes
// first, then everything from '#'.
void AdaptorPlayerProfile::OnProfileInputChanged(const std::string& text) {
    UpdatePlayerNameFieldAndRemoveId(CleanTypedName(text));
}

void AdaptorPlayerProfile::OnProfileSubmit(const std::string& text) {
    SubmitName(this, text);
}

// Static, with both arguments held by value, because the task can outlive the view and the
// caller's string. An accepted rename is completed even if the view closes meanwhile; only the
// field update is left out.
Task<> AdaptorPlayerProfile::SubmitName(Ref<AdaptorPlayerProfile> self, std::string text) {
    const std::string stored = AccountName();
    if (text == stored)
        co_return;
    if (SwearWordFilter::Instance().ContainsSwearWords(text)) {
        Log::Info("Username contains inappropriate language.");
        ShowPopup("Username not allowed. Please choose a different username.");
        if (self)
            self->UpdatePlayerNameFieldAndRemoveId(stored);
        co_return;
    }
    // Also true for an empty string, so one test covers both blank and empty names.
    if (std::ranges::all_of(text, [](unsigned char c) { return std::isspace(c) != 0; })) {
        ShowPopup("Username cannot be empty. Please choose a different username.");
        if (self)
            self->UpdatePlayerNameFieldAndRemoveId(stored);
        co_return;
    }
    std::string failure;
    std::string updated;
    try {
        updated = co_await Services::SignIn().UpdatePlayerName(text);
    } catch (const std::exception& error) {
        // Only the message is kept here; the failure is handled after the handler. That path
        // leaves the typed text in the field, unlike the two rejections above, which put the
        // stored name back.
        failure = error.what();
    }
    if (!failure.empty()) {
        Log::Error("Error updating username: {0}", failure);
        ShowPopup("An error occurred while updating your username. Please try again.");
        co_return;
    }
    // Uses the name the service returned, which need not equal the typed one. It is stored before
    // the event below, so that listeners reading the account find the new name.
    if (PlayerAccountData::Exists())
        PlayerAccountData::Instance().Name = updated;
    if (self)
        self->UpdatePlayerNameFieldAndRemoveId(updated);
    RaiseSceneEvent([](GameManagerVavuzZevod3& manager) { return &manager.onPlayerProfileNameChanged; });
    Services::Prefs().SetInt(UserChangedNameDataKey, 1);
    if (GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->SendManualTutorialMetrics("CasinoCompleteNarrative", "name_changed");
    try {
        // Not awaited: the success popup does not depend on the chat signing in again.
        ReLoginToMurmexToUpdateUsernameOnChat();
    } catch (const std::exception& error) {
        Log::Error("Error re-logging in to Murmex: {0}", error);
    }
    ShowPopup("Username updated successfully.");
}

Task<> AdaptorPlayerProfile::ReLoginToMurmexToUpdateUsernameOnChat() {
    // The chat takes the display name at sign-in. Its own sign-in watch joins the channel again afterwards.
    try {
        // Sign-out has to finish before sign-in starts. If it throws, the sign-in is skipped.
        co_await BQY::MurmexHelper::Logout();
        co_await BQY::MurmexHelper::Login();
    } catch (const std::exception&) {
        // The helpers have logged it; nobody waits for the re-login and the player is not told.
    }
}

void AdaptorPlayerProfile::OnEditButtonPressed() {
    if (_facebookLoginView)
        _facebookLoginView->sceneObject->SetActive(true);
}

// Success and Cancel hide the login view; Error leaves it open, so the player can try again from
// there.
void AdaptorPlayerProfile::OnFacebookLoginOperationComplete(BQY::PlayerProfileFacebookLoginResponseType response) {
    using Response = BQY::PlayerProfileFacebookLoginResponseType;
    switch (response) {
    case Response::Success:
        if (_facebookLoginView)
            _facebookLoginView->sceneObject->SetActive(false);
        LoadPlayerProfilePicture();
        // Tells the other avatar displays. This view listens to the same event while enabled, so
        // it also runs `OnProfileAvatarChanged`.
        RaiseSceneEvent([](GameManagerVavuzZevod3& manager) { return &manager.onPlayerProfileAvatarChanged; });
        UpdateUIBasedOnFacebookStatus();
        break;
    case Response::Error: ShowPopup("Connection error. Please check your internet connection."); break;
    case Response::Cancel:
        if (_facebookLoginView)
            _facebookLoginView->sceneObject->SetActive(false);
        break;
    }
}

void AdaptorPlayerProfile::OnFacebookLogoutButtonPressed() {
    Disconnect(this);
}

// The account is unlinked before the Facebook session ends. Both steps go ahead without the view;
// the refresh and the event need it.
Task<> AdaptorPlayerProfile::Disconnect(Ref<AdaptorPlayerProfile> self) {
    co_await CloudLogin::Instance().UnlinkFacebookAsync();
    FacebookManager::Instance().Logout();
    if (!self)
        co_return;
    self->LoadPlayerProfilePicture();
    RaiseSceneEvent([](GameManagerVavuzZevod3& manager) { return &manager.onPlayerProfileAvatarChanged; });
    // Tested again because listeners of the event have just run and may have closed the view.
    if (self)
        self->UpdateUIBasedOnFacebookStatus();
}

// Only announces the wish to close; hiding the popup is left to whoever listens.
void AdaptorPlayerProfile::OnCloseButtonPressed() {
    RaiseSceneEvent([](GameManagerVavuzZevod3& manager) { return &manager.onPlayerProfilePopupClosed; });
}

// Reloads without suppressing the placeholder, even in the tutorial, unlike
// `LoadPlayerProfilePicture`.
void AdaptorPlayerProfile::OnProfileAvatarChanged() {
    LoadAvatar(false);
}

} // namespace Tarv
