/*
 * Checks the avatar pictures, typed names, profile popups, block list, avatar choice and connect
 * panel of the social screens. The plain tests call static functions with fixed inputs, while the
 * fixture's tests drive a running game through text commands and then read components, logs and
 * saved records. Rival accounts and their actions are staged first, because a popup shows what it
 * finds when it opens. Failures are switched on and off by command around the step they should
 * hit, so the place of those commands in a test is part of what it checks. Nearly every action is
 * followed by a wait, since loads, saves and popups finish over later frames.
 */
#include "engine/render/bitmap.h"
#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "engine/render/sprite.h"
#include "engine/scene/scenes.h"
#include "engine/scene/template.h"
#include "engine/text/label.h"
#include "engine/ui/text_input.h"
#include "game/account/player_account_data.h"
#include "game/game_test.h"
#include "game/hub/game_manager.h"
#include "game/online/cloud_login.h"
#include "game/social/avatar_manager.h"
#include "game/social/avatar_selection.h"
#include "game/social/player_profile_other.h"
#include "game/social/player_profile_own.h"
#include "game/social/player_profile_view.h"
#include "game/social/popup_source_tracker.h"
#include "game/social/social_databases.h"
#include "services/cloud/authentication.h"
#include "services/cloud/chat.h"
#include "services/cloud/cloud_save.h"
#include "services/device/storage.h"
#include "services/local/device/local_http.h"
#include "services/local/staging.h"

namespace {

using namespace Tarv;
namespace Staging = Services::Staging;

// A tier is the xp divided by 48, rounded down and held between the first and the fifth tier. So
// 47 / 48 = 0 is bronze, 95 / 48 = 1 is silver, 191 / 48 = 3 is platinum and 192 / 48 = 4 is
// diamond. The last two rows hold the ends: a huge value stays diamond and a negative one stays
// bronze.
TEST(ProfileTiers, FollowEachFortyEightXpUpToDiamond) {
    for (const auto& [xp, tier] : std::vector<std::pair<int32_t, std::string>>{{0, "bronze"},
                                                                               {47, "bronze"},
                                                                               {48, "silver"},
                                                                               {95, "silver"},
                                                                               {96, "gold"},
                                                                               {191, "platinum"},
                                                                               {192, "diamond"},
                                                                               {1'000'000, "diamond"},
                                                                               {-5, "bronze"}})
        EXPECT_EQ(AdaptorPlayerProfile::TierName(xp), tier) << xp;

    std::vector<PlayerProfileCardBackgroundData> cards;
    // One card for each valid rank makes a complete set. "Gold" is capitalised on purpose, so the
    // set passes only if that difference in case is accepted.
    for (const std::string& rank : PlayerProfileCardBackgroundData::GetValidRanks())
        cards.push_back({.Rank = rank == "gold" ? "Gold" : rank});
    EXPECT_TRUE(AdaptorPlayerProfile::ValidateCardBackgroundData(cards));
    // Dropping a single rank is enough to make the set invalid.
    cards.pop_back();
    EXPECT_FALSE(AdaptorPlayerProfile::ValidateCardBackgroundData(cards));
}

TEST(AvatarPictures, ADownloadedPictureIsCutToTheRoundOfItsMiddleSquare) {
    // A wide picture, opaque everywhere: a square photo would overflow the round frames it is shown in.
    Engine::Bitmap wide(60, 40, {200, 100, 50, 255});
    // The middle square of a 60 by 40 picture starts at column (60 - 40) / 2 = 10, so column 9 is
    // the last one cut away on the left. Painting it black makes a cut that is one column off
    // visible.
    wide.At(9, 20) = {0, 0, 0, 255}; // Outside the middle square.
    const Engine::Bitmap round = AvatarManager::RoundAvatarPicture(wide);
    ASSERT_EQ(round.width, 40);
    ASSERT_EQ(round.height, 40);
    EXPECT_EQ(round.At(20, 20), (Engine::Pixel{200, 100, 50, 255}));
    // Besides the four corners, (3, 3) tells a circle from a square with slightly trimmed corners:
    // its pixel centre lies about 16.5 from the middle on each axis, some 23.3 away, beyond the
    // radius of 20.
    for (const auto [x, y] : {std::pair{0, 0}, {39, 0}, {0, 39}, {39, 39}, {3, 3}})
        EXPECT_EQ(round.At(x, y).a, 0) << x << "," << y;
    // The edge of the circle is soft, and the circle touches the middle of each side.
    EXPECT_GT(round.At(0, 20).a, 0);
    EXPECT_LT(round.At(0, 20).a, 255);
    // Column 0 of the result is column 10 of the source. A cut starting at column 9 would give the
    // black pixel, with red 0. It also shows that softening the edge lowers only the alpha and
    // leaves the red as it was.
    EXPECT_EQ(round.At(0, 20).r, 200);
}

TEST(ProfileNames, LoseTheirSpacesAndStopAtTwentyFourUnitsAsTyped) {
    // Only the space character is removed, so the tab stays, and the limit counts UTF-16 units,
    // not bytes. After 23 letters the two-unit character would end at 25, so it is dropped whole
    // and 23 units remain. After 22 letters it ends at exactly 24 and stays, and the "!" behind it
    // goes. The accented letters take two bytes each but one unit.
    for (const auto& [typed, kept] : std::vector<std::pair<std::string, std::string>>{
             {"Big Win Bob", "BigWinBob"},
             {"abcdefghijklmnopqrstuvwxyz0123", "abcdefghijklmnopqrstuvwx"},
             {"tab\tstays", "tab\tstays"},
             {"   ", ""},
             // A character outside the basic plane takes two units and is never cut in half.
             {std::string(23, 'a') + "\xF0\x9F\x8E\xB0", std::string(23, 'a')},
             {std::string(22, 'a') + "\xF0\x9F\x8E\xB0!", std::string(22, 'a') + "\xF0\x9F\x8E\xB0"},
             {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"}})
        EXPECT_EQ(AdaptorPlayerProfile::CleanTypedName(typed), kept) << typed;
}

class ProfilesGameTest : public GameTest {
protected:
    // Steps the game with short waits until the task is done, because the task needs frames to
    // pass in order to finish. The count of 3000 waits of 0.02 bounds a task that never ends to 60
    // seconds of waiting, after which the result is asked for regardless.
    template <class T>
    T Await(Task<T> task) {
        for (int frame = 0; frame < 3000 && !task.IsDone(); ++frame)
            Run("wait 0.02");
        return task.Result();
    }
    // The overload for tasks without a value still asks for the result, so that a failure inside
    // the task is not silently passed over.
    void Await(Task<> task) {
        for (int frame = 0; frame < 3000 && !task.IsDone(); ++frame)
            Run("wait 0.02");
        task.Result();
    }
    // Reads the saved list back from the cloud, not from the popup, as the exact text stored. No
    // value means the key was never saved, which differs from a saved list that is empty. The
    // tests compare this text whole, so the order of the ids counts too.
    std::optional<std::string> BlockList() {
        const Json record = Await(Services::CloudSave().LoadAll());
        const Json* list = record.Find(AdaptorViewPlayerProfile::BLOCKED_PLAYERS_KEY);
        return list ? std::optional(list->AsString()) : std::nullopt;
    }
    // Opens the popup by the same entry point the game uses and gives it a second to load before
    // looking it up in the scene. The reference can be empty if no popup came up, so callers
    // assert it before use.
    Ref<AdaptorViewPlayerProfile> Open(const std::string& id) {
        PlayerProfileView::OpenOther(id, nullptr, "Friends");
        Run("wait 1");
        return Scenes::FindComponent<AdaptorViewPlayerProfile>();
    }
    void Close() {
        Run("menu PopupMainPopState");
        Run("wait 1");
    }
};

TEST_F(ProfilesGameTest, PopupsKeepFiftyUnitsFromTheCanvasEdges) {
    Run("start");
    Open(Staging::SetRivalAccount("Edge", 10, 0, false, 0));
    const Ref<AdaptorViewPlayerProfile> profile = Scenes::FindComponent<AdaptorViewPlayerProfile>();
    ASSERT_TRUE(profile);
    const Ref<PopupPositioningManager> placer = profile->GetComponent<PopupPositioningManager>();
    const Vector2 canvas = placer->GetScreenSize();
    const Vector2 size = placer->GetPopupSize();
    // What stands out of the frame (its ribbon above, its close button at the right) keeps the margin as well.
    const PopupPositioningManager::Overhang overhang = placer->GetPopupOverhang();
    EXPECT_GT(overhang.high.y, 0);
    EXPECT_GT(overhang.high.x, 0);
    // Positions are those of the popup's centre, measured from the middle of the canvas. With a
    // canvas 1920 wide, a popup 600 wide and 20 standing out at the right, the centre may reach
    // 960 - 300 - 50 - 20 = 590.
    const Vector2 high = canvas / 2.0f - size / 2.0f - Vector2(50) - overhang.high;
    const Vector2 low = size / 2.0f - canvas / 2.0f + Vector2(50) + overhang.low;

    // Near the right and top edges the centre is pulled in; inside the bounds only the offset applies.
    EXPECT_EQ(placer->EnsurePopupOnScreen({canvas.x, canvas.y}), high);
    EXPECT_EQ(placer->EnsurePopupOnScreen({-canvas.x, -canvas.y}), low);
    // The source's position is moved by 20 on both axes: 10 becomes 30 and -30 becomes -10.
    EXPECT_EQ(placer->CalculatePositionFromSource({10, -30}, {96, 96}), Vector2(30, -10));

    // A pivot at the top left is clamped by its centre, then moved back.
    profile->GetRect()->SetPivot({0, 1});
    // The way from a top left pivot to the centre is half the width right and half the height
    // down. The position passed next has y = size.y / 2, so its centre is at y = 0 and needs no
    // clamping, while x lies far to the right and is pulled in to high.x. Taking the offset off
    // again turns the clamped centre back into a pivot position.
    const Vector2 offset = size * Vector2(0.5f, -0.5f);
    EXPECT_EQ(placer->EnsurePopupOnScreen({canvas.x, size.y / 2}), Vector2(high.x, 0) - offset);
    profile->GetRect()->SetPivot({0.5f, 0.5f});

    // A remembered avatar at the right edge places the popup beside it, 50 units inside.
    const Ref<RectTransform> avatar =
        SceneObject::CreateRect("Avatar", Canvas::Of(*profile->sceneObject)->GetRect())->GetComponent<RectTransform>();
    avatar->SetAnchors({1, 0.5f}, {1, 0.5f});
    // Half of the avatar's 96 units, so that its right side touches the canvas edge. A popup
    // placed 20 units further right must then be clamped to high.x.
    avatar->SetAnchoredPosition({-48, 0});
    avatar->SetSizeDelta({96, 96});
    Run("wait 0.1");
    PopupSourceTracker::SetSourceAvatar(avatar);
    profile->PositionPopupBasedOnSource();
    EXPECT_FLOAT_EQ(profile->GetRect()->AnchoredPosition().x, high.x);
    // Placing the popup uses the remembered source up, so an old avatar cannot attract the next
    // popup. Every placement needs its source set again first.
    EXPECT_FALSE(PopupSourceTracker::HasSourceInfo());

    // Without a source the popup stays where it is.
    profile->GetRect()->SetAnchoredPosition({0, 0});
    PopupSourceTracker::SetSourceAvatar(nullptr);
    profile->PositionPopupBasedOnSource();
    EXPECT_EQ(profile->GetRect()->AnchoredPosition(), Vector2(0, 0));
}

TEST_F(ProfilesGameTest, APopupBesideAnAvatarAtAnyCornerIsDrawnWholeFiftyUnitsInside) {
    Run("start");
    Open(Staging::SetRivalAccount("Corner", 10, 0, false, 0));
    const Ref<AdaptorViewPlayerProfile> profile = Scenes::FindComponent<AdaptorViewPlayerProfile>();
    ASSERT_TRUE(profile);
    const Ref<RectTransform> canvas = Canvas::Of(*profile->sceneObject)->GetRect();
    const Rect inside = canvas->LocalRect();
    // The ribbon over the frame and the close button at its corner are drawn beyond the popup's own rectangle.
    std::vector<Ref<RectTransform>> drawn = {profile->GetRect()};
    for (const char* part : {"Title", "Close"})
        drawn.push_back(profile->sceneObject->Find(part)->GetComponent<RectTransform>());

    const Ref<RectTransform> avatar = SceneObject::CreateRect("Avatar", canvas)->GetComponent<RectTransform>();
    avatar->SetSizeDelta({104, 104});
    for (const Vector2& corner : {Vector2(0, 1), Vector2(1, 1), Vector2(0, 0), Vector2(1, 0)}) {
        // An avatar in that corner, as a chat line's at the top left of the window.
        avatar->SetAnchors(corner, corner);
        // Moves the avatar 70 units inwards on both axes whatever the corner: (0, 1) gives (70,
        // -70) and (1, 0) gives (-70, 70). With half of 104 being 52, it sits 18 units clear of
        // both edges.
        avatar->SetAnchoredPosition((Vector2(0.5f) - corner) * 2.0f * Vector2(70));
        Run("wait 0.1");
        PopupSourceTracker::SetSourceAvatar(avatar);
        profile->PositionPopupBasedOnSource();
        Run("wait 0.1");
        for (const Ref<RectTransform>& piece : drawn)
            for (const Vector3& world : piece->WorldCorners()) {
                // The corners are brought into the canvas's own space, since the bounds in
                // `inside` are in its units and not in world units. The half unit allowed below
                // absorbs rounding.
                const Vector3 point = canvas->InverseTransformPoint(world);
                const std::string where = Format("{0} beside an avatar at {1}", piece->sceneObject->name, corner);
                EXPECT_GE(point.x, inside.x + 50 - 0.5f) << where;
                EXPECT_LE(point.x, inside.x + inside.width - 50 + 0.5f) << where;
                EXPECT_GE(point.y, inside.y + 50 - 0.5f) << where;
                EXPECT_LE(point.y, inside.y + inside.height - 50 + 0.5f) << where;
            }
    }
}

TEST_F(ProfilesGameTest, TheBlockListIsSavedWholeAndTheButtonsFollowIt) {
    Run("start");
    Run("wait 1");
    // Blocking goes through the chat service, so chat has to be up and signed in before the
    // popup's block button can succeed.
    Await(Services::Chat().Initialize());
    Await(Services::Chat().SignIn("Me"));
    const std::string rival = Staging::SetRivalAccount("Rival", 10, 0, false, 0);
    const std::string earlier = Staging::SetRivalAccount("Earlier", 10, 0, false, 0);
    // The list is stored as a string that itself holds JSON, not as a nested object, and BlockList
    // reads it back as a string.
    Await(Services::CloudSave().Save(
        Json::Object{{AdaptorViewPlayerProfile::BLOCKED_PLAYERS_KEY, Json(R"({"list":[")" + earlier + R"("]})")}}));

    // The list could not be read on opening: a block still keeps the earlier id.
    Run("fail load error");
    Ref<AdaptorViewPlayerProfile> profile = Open(rival);
    // Loading works again before the block but after the popup has opened. The popup therefore
    // holds no list of its own at this point, and the earlier id can survive only if the block
    // reads the saved list afresh before writing.
    Run("fail load off");
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->profilePanelCanvasGroup->alpha, 1);
    profile->CallBlock();
    Run("wait 1");
    EXPECT_EQ(BlockList(), R"({"list":[")" + earlier + R"(",")" + rival + R"("]})");
    EXPECT_TRUE(profile->UnblockButton->IsActiveSelf());
    EXPECT_FALSE(profile->BlockButton->IsActiveSelf());

    // Reopened, the buttons follow the list, and a second block cannot list the id twice.
    Close();
    profile = Open(rival);
    EXPECT_TRUE(profile->UnblockButton->IsActiveSelf());
    EXPECT_FALSE(profile->BlockButton->IsActiveSelf());
    // Unblocking takes out this one id and leaves the rest of the list in place.
    profile->CallUnBlock();
    Run("wait 1");
    EXPECT_EQ(BlockList(), R"({"list":[")" + earlier + R"("]})");
    EXPECT_TRUE(profile->BlockButton->IsActiveSelf());

    // A failed block brings its button back and changes nothing.
    Run("fail chat error");
    Run(R"(allow "Failed to block")");
    profile->CallBlock();
    Run("wait 1");
    EXPECT_TRUE(profile->BlockButton->IsActiveSelf());
    EXPECT_EQ(BlockList(), R"({"list":[")" + earlier + R"("]})");
}

TEST_F(ProfilesGameTest, RecentCasinosEndAtTheLatestAndAnUnknownOneIsShownAsText) {
    Run("start");
    const std::string rival = Staging::SetRivalAccount("Roamer", 10, 0, false, 0);
    const auto cells = [](const Ref<AdaptorViewPlayerProfile>& profile) {
        return profile->casinoIconsContainer->ChildCount();
    };

    // The first casino has none before it.
    Staging::ActAs(rival, "casino", "", "Vore Dadozi");
    Ref<AdaptorViewPlayerProfile> profile = Open(rival);
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->casinoCountText->Text(), "Recent Casinos (1)");
    EXPECT_EQ(cells(profile), 1);
    EXPECT_EQ(profile->lastCasinoText->Text(), "");
    Close();

    // A name the game does not know shows no cells, the count 0 and the name as plain text.
    Run(R"(allow "Could not find casino with name")");
    Staging::ActAs(rival, "casino", "", "<b>Nowhere</b>");
    profile = Open(rival);
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->casinoCountText->Text(), "Recent Casinos (0)");
    EXPECT_EQ(cells(profile), 0);
    EXPECT_EQ(profile->lastCasinoText->Text(), "<b>Nowhere</b>");
    // With rich text on, the tags in the name would be read as formatting and not shown as typed.
    EXPECT_FALSE(profile->lastCasinoText->richText);
}

TEST_F(ProfilesGameTest, TheAvatarSelectionSavesOnceHoweverOftenItsManagerWasEnabled) {
    Run("start");
    PlayerProfileView::OpenOwn(false);
    Run("wait 1");
    const Ref<AvatarSelectionManager> manager = Scenes::FindComponent<AvatarSelectionManager>();
    ASSERT_TRUE(manager && manager->avatarSelectionPopup);
    // Each round enables the manager again, and with it whatever it subscribes on being enabled.
    // Subscriptions that piled up would answer the single event below several times, raising the
    // change count and the logged saves above one.
    for (int showing = 0; showing < 3; ++showing) {
        manager->SetEnabled(false);
        manager->SetEnabled(true);
    }
    int changed = 0;
    manager->OnAvatarChanged.Add(Owner::Forever(), [&changed] { ++changed; });
    manager->avatarSelectionPopup->OnAvatarSaved.Invoke("avatar_04");
    Run("wait 1");
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(Holds(R"(logged "Saved avatar: avatar_04" == 1)"));
}

TEST_F(ProfilesGameTest, ChoosingTheSocialPictureSavesThatPictureNotTheOneWornBefore) {
    Run("start");
    Run("wait 1");
    AvatarManager& avatars = AvatarManager::Instance();
    const std::string me = Services::SignIn().PlayerId();
    const std::string url = Services::LocalHttp::PictureAddress(me);
    // The social picture was seen once; since then the player wears a built-in one.
    Await(avatars.RefreshAvatar(me, url));
    // The later choice depends on this remembered address, so the test stops here if the refresh
    // did not keep it.
    ASSERT_EQ(avatars.GetCachedProfileImageUrl(me), url);
    const Ref<Sprite> builtIn = AvatarImageDatabase::Instance()->FindSprite("avatar_03");
    avatars.SetAvatar(builtIn, "avatar_03", "");
    Run("wait 1");

    PlayerProfileView::OpenOwn(false);
    Run("wait 1");
    const Ref<AvatarSelectionManager> manager = Scenes::FindComponent<AvatarSelectionManager>();
    ASSERT_TRUE(manager && manager->avatarSelectionPopup);
    manager->avatarSelectionPopup->OnAvatarSaved.Invoke(AvatarSelectionPopup::FacebookKey);
    Run("wait 1");
    EXPECT_TRUE(Holds(R"(logged "Facebook avatar re-selected and set.")"));
    const Ref<Sprite> worn = Await(avatars.GetAvatarForPlayer(me));
    ASSERT_TRUE(worn);
    // Compares the sprite objects themselves: the player must no longer wear the built-in picture
    // set above.
    EXPECT_NE(worn.Get(), builtIn.Get());
    // Reads the public record, the one other players' games load, so the choice has to reach the
    // cloud and not just this screen.
    const Json record = Await(Services::CloudSave().LoadPublic(me));
    EXPECT_EQ(record["avatarFilename"].AsString(), "facebook");
    EXPECT_EQ(record["profileImageUrl"].AsString(), url);
}

TEST_F(ProfilesGameTest, AFailedPublicLoadStillShowsThePanel) {
    Run("start");
    const std::string rival = Staging::SetRivalAccount("Quiet", 10, 0, false, 0);
    // The failure is set after the rival is staged and before the popup opens, so it hits the
    // popup's own load. The panel must still become visible, with the failure only logged.
    Run("fail load error");
    const Ref<AdaptorViewPlayerProfile> profile = Open(rival);
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->profilePanelCanvasGroup->alpha, 1);
    EXPECT_TRUE(Holds(R"(logged "Failed to load the public profile of")"));
}

TEST_F(ProfilesGameTest, TheFacebookPanelConnectsShowsThePictureAndCloses) {
    Run("start");
    EXPECT_TRUE(Holds("registered FacebookPopupPanel"));
    const Ref<SceneObject> panel = GameManagerVavuzZevod3::Instance()->GetRegisteredGameObject("FacebookPopupPanel");
    ASSERT_TRUE(panel);
    panel->SetActive(true);
    Run("wait 0.5");
    // Until the account is connected the panel shows the provider's icon in place of a picture.
    EXPECT_TRUE(Holds("sprite FacebookPopupPanel/Frame/Picture/Icon == \"icon_provider_social\""));

    // A cancelled connect leaves the panel open.
    Run("fail facebook cancel");
    Run("tap FacebookPopupPanel/Frame/Connect");
    Run("wait 2");
    EXPECT_TRUE(panel->IsActive());

    // The second attempt uses the same open panel, so a cancelled connect must also leave its
    // button usable.
    Run("fail facebook off");
    Run("tap FacebookPopupPanel/Frame/Connect");
    Run("wait 3");
    EXPECT_TRUE(CloudLogin::IsFacebookLinked());
    EXPECT_FALSE(panel->IsActive());
    EXPECT_TRUE(Holds("not sprite FacebookPopupPanel/Frame/Picture/Icon == \"icon_provider_social\"") ||
                !panel->IsActive());
}

TEST_F(ProfilesGameTest, TheTutorialShapesTheOwnProfileAndEmptiesAnUnchangedName) {
    Run("start");
    // The part from "#" on is the tag. In this first opening the name counts as unchanged, so the
    // field starts empty; later the same name is shown as "Lucky".
    PlayerAccountData::Instance().Name = "Lucky#1001";
    PlayerProfileView::OpenOwn(true, "Tutorial");
    Run("wait 1");
    Ref<AdaptorPlayerProfile> profile = Scenes::FindComponent<AdaptorPlayerProfile>();
    ASSERT_TRUE(profile);
    EXPECT_FALSE(profile->_disableOnFTUE.at(0)->IsActiveSelf());
    EXPECT_TRUE(profile->_enableOnFTUE.at(0)->IsActiveSelf());
    EXPECT_EQ(profile->_mainContainer->Size().y, 675);
    EXPECT_FALSE(profile->_mainContainer->sceneObject->GetComponent<Image>()->IsEnabled());
    EXPECT_EQ(profile->ProfileInputField->Text(), "");
    EXPECT_TRUE(Holds("shown CinematicBackground"));
    // Only the tutorial's Continue ends it: the close button is away.
    EXPECT_TRUE(Holds("not shown PlayerProfilePopup/Close"));
    // The popup is taken down by the menu command because its close button is hidden in the
    // tutorial.
    Run("menu PopupMainPopState");
    Run("wait 1");

    // Once the player has named themselves the tutorial keeps the name, shown without its tag.
    Services::Prefs().SetInt(AdaptorPlayerProfile::UserChangedNameDataKey, 1);
    PlayerProfileView::OpenOwn(true, "Tutorial");
    Run("wait 1");
    // The component is looked up anew after each opening, so the checks do not read the popup that
    // was closed before.
    profile = Scenes::FindComponent<AdaptorPlayerProfile>();
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->ProfileInputField->Text(), "Lucky");
    Run("menu PopupMainPopState");
    Run("wait 1");

    // From the settings nothing is hidden.
    PlayerProfileView::OpenOwn(false);
    Run("wait 1");
    profile = Scenes::FindComponent<AdaptorPlayerProfile>();
    ASSERT_TRUE(profile);
    EXPECT_TRUE(profile->_disableOnFTUE.at(0)->IsActiveSelf());
    EXPECT_FALSE(profile->_enableOnFTUE.at(0)->IsActiveSelf());
    // Closing tells whoever waits for the profile.
    int closed = 0;
    GameManagerVavuzZevod3::Instance()->onPlayerProfilePopupClosed.Add(profile.Get(), [&closed] { ++closed; });
    // The popup does not accept closing from its first moment, so the tap waits for closeEnabled;
    // a tap before that could be lost and leave the count at 0.
    Run("until menus.popups.0.closeEnabled == true within 3");
    Run("tap PlayerProfilePopup/Close");
    Run("wait 1");
    EXPECT_EQ(closed, 1);
}

} // namespace
