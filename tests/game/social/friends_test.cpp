/*
 * Tests the friends feature in a running game: gifts, suggestions, the request badge, the
 * leaderboard and avatars. Other players are staged accounts that act through Staging::ActAs. To
 * become a friend, one of them sends a request, the game runs on until it has arrived, and the
 * player accepts it. The gift tests build fresh rows to see what is remembered outside a single
 * row. The avatar tests destroy the manager's object to get the effect of a relaunch, with only
 * the stored files left.
 */
#include "engine/render/image.h"
#include "engine/render/sprite.h"
#include "engine/scene/scenes.h"
#include "engine/scene/template.h"
#include "engine/ui/selectable.h"
#include "game/core/global_events.h"
#include "game/game_test.h"
#include "game/social/avatar_manager.h"
#include "game/social/friend_request_badge.h"
#include "game/social/friends_rows.h"
#include "game/social/friends_service.h"
#include "game/social/friends_suggestions.h"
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

TEST(AvatarFileNames, FollowTheAddressAndNeverShareOneForDifferentAddresses) {
    const std::string hundred(100, 'a');
    // Slashes would split a name into folders and ".." would point to the parent folder, so both
    // are replaced. A key of exactly 100 characters is kept whole.
    for (const auto& [key, name] : std::vector<std::pair<std::string, std::string>>{
             {"", "default"},
             {"https://pics/a/b.png", "https:__pics_a_b.png"},
             {"..", "__"},
             {hundred, hundred},
         })
        EXPECT_EQ(AvatarManager::GenerateSafeFilename(key), name) << key;

    // Two addresses that agree in their first hundred characters get two files.
    const std::string first = AvatarManager::GenerateSafeFilename(hundred + "1");
    const std::string second = AvatarManager::GenerateSafeFilename(hundred + "2");
    // The 101 characters are brought down to 100. The first 50 stay as they were, so whatever
    // tells the two names apart sits in the second half.
    EXPECT_EQ(first.size(), 100u);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.substr(0, 50), hundred.substr(0, 50));

    // Only http and https addresses count as fetchable; a path to a local file or the name of a
    // built-in picture does not.
    EXPECT_TRUE(AvatarManager::IsFetchableUrl("https://pics.example/me.png"));
    EXPECT_TRUE(AvatarManager::IsFetchableUrl("http://pics.example/me.png"));
    EXPECT_FALSE(AvatarManager::IsFetchableUrl("file:///etc/passwd"));
    EXPECT_FALSE(AvatarManager::IsFetchableUrl("avatar_01"));
}

class FriendsGameTest : public GameTest {
protected:
    std::string Me() { return Services::SignIn().PlayerId(); }
    int64_t Moves() { return Run("state wallet.Moves")["value"].AsInt(); }
    template <class T>
    T Await(Task<T> task) {
        // Steps the game until the task is done, at most 3000 times 0.02, or 60 in all.
        for (int frame = 0; frame < 3000 && !task.IsDone(); ++frame)
            Run("wait 0.02");
        return task.Result();
    }
    void Await(Task<> task) {
        for (int frame = 0; frame < 3000 && !task.IsDone(); ++frame)
            Run("wait 0.02");
        task.Result();
    }
    /// A friend row for that player, started.
    Ref<AdaptorFriendsListElement> Row(const std::string& friendId) {
        // The parent is made once and shared by all rows of a test. Earlier rows stay alive when a
        // new one is made.
        if (!parent)
            parent = SceneObject::CreateRect("Rows");
        const Ref<AdaptorFriendsListElement> row =
            Instantiate(Assets::Load<Template>("FriendRow"), {.parent = parent->transform, .active = true})
                ->GetComponent<AdaptorFriendsListElement>();
        // Has to be set before the game runs on, because the row looks up its friend's gifts and
        // times when it starts.
        row->playerId = friendId;
        Run("wait 1");
        return row;
    }
    // A gift is an ordinary message with a fixed text, so gifts are counted by comparing each
    // message of the inbox with it.
    int GiftsIn(const std::string& playerId) {
        int gifts = 0;
        const Json inbox = Staging::InboxOf(playerId);
        for (const Json& message : inbox.AsArray())
            gifts += message["text"].AsString() == AdaptorFriendsListElement::GiftText;
        return gifts;
    }

    Ref<SceneObject> parent;
};

TEST_F(FriendsGameTest, GiftsPayOnceForTheFriendsOwnGiftAndTheSendWaitsADay) {
    Run("start");
    Run("wait 1");
    // Gifts travel as chat messages, so the chat has to be up and signed in before any can be sent
    // or found.
    Await(Services::Chat().Initialize());
    Await(Services::Chat().SignIn("Me"));
    const std::string pal = Staging::SetRivalAccount("Pal", 10, 0, false, 0);
    Staging::ActAs(pal, "request", Me());
    // The request has to arrive before it can be accepted.
    Run("wait 1");
    ASSERT_TRUE(Await(FriendsRequestsService::AcceptFriendRequestAsync(pal)));
    const int64_t moves = Moves();

    // Nothing arrived: collecting pays nothing.
    Ref<AdaptorFriendsListElement> row = Row(pal);
    EXPECT_TRUE(row->sendGiftButton->interactable);
    EXPECT_FALSE(row->receiveGiftButton->interactable);
    // Calls the method directly, past the disabled button, to show that the row itself refuses
    // when there is no gift.
    row->CollectGift();
    Run("wait 1");
    EXPECT_EQ(Moves(), moves);

    // The friend's gift lights the button; left uncollected, the next showing offers it again.
    Staging::ActAs(pal, "gift", Me());
    Run("wait 1");
    // This row is shown and dropped without collecting; the next one must offer the same gift
    // again.
    EXPECT_TRUE(Row(pal)->receiveGiftButton->interactable);
    row = Row(pal);
    ASSERT_TRUE(row->receiveGiftButton->interactable);
    std::vector<std::string> giftsAnnounced;
    Object listener;
    GlobalEvents::Instance().onCurrencyEvent.Add(&listener, [&](const GlobalEvents::CurrencyEvent& change) {
        // The gift's id is not a field of its own in the event but one of the additional fields,
        // so it is searched for by key.
        for (const MetricsFieldsPassthrough::Field& field : change.AdditionalFields.Fields)
            if (field.Key == "GiftId")
                giftsAnnounced.push_back(std::get<std::string>(field.Value));
    });
    // Two calls in a row, as from a double tap: the first is still under way when the second
    // comes, and the pair pays a single move.
    row->CollectGift();
    row->CollectGift();
    Run("wait 1");
    // The handler writes to a vector local to this test, so it is removed as soon as the
    // collecting is done.
    GlobalEvents::Instance().onCurrencyEvent.RemoveAll(&listener);
    EXPECT_EQ(Moves(), moves + 1);
    // The credit names the gift, so that a gift paid again shows as the same one.
    ASSERT_EQ(Count(giftsAnnounced), 1);
    // The id begins with the sender's player id, which ties the credit to this friend.
    EXPECT_TRUE(giftsAnnounced[0].starts_with(pal + "/")) << giftsAnnounced[0];
    EXPECT_FALSE(row->receiveGiftButton->interactable);
    // A new row knows of the collected gift too, so that is remembered outside the row.
    EXPECT_FALSE(Row(pal)->receiveGiftButton->interactable);

    // A sent gift reaches the friend and keeps the send off, also for a row made later.
    row->SendGift();
    Run("wait 1");
    EXPECT_EQ(GiftsIn(pal), 1);
    EXPECT_FALSE(row->sendGiftButton->interactable);
    Run(R"(allow "You can only send one gift every 24 hours.")");
    // The second send is refused within the day, and the friend's inbox still holds one gift.
    row->SendGift();
    Run("wait 1");
    EXPECT_EQ(GiftsIn(pal), 1);
    row = Row(pal);
    EXPECT_FALSE(row->sendGiftButton->interactable);

    // The player's own gift, now the newest message, does not count.
    EXPECT_FALSE(row->receiveGiftButton->interactable);

    // Nor does it hide the friend's gift before it.
    Staging::ActAs(pal, "gift", Me());
    // The time is stored under the prefix plus the friend's id, so each friend has a wait of their
    // own. Overwriting it lets the test send again without a day going by.
    Services::Prefs().SetString(std::string(AdaptorFriendsListElement::LastGiftSentTimeKey) + pal, "not a time");
    row = Row(pal);
    EXPECT_TRUE(row->sendGiftButton->interactable) << "an unreadable time counts as never";
    row->SendGift();
    Run("wait 1");
    EXPECT_EQ(GiftsIn(pal), 2);
    row = Row(pal);
    // The order of messages is now the friend's gift, then the player's own. The search has to
    // look past the newest message to find the one to offer.
    EXPECT_TRUE(row->receiveGiftButton->interactable);

    // Collecting waits a day from the player's own last send.
    Run(R"(allow "You can only collect a gift every 24 hours.")");
    // The send just above restarted the wait, so this is refused although the button is lit, and
    // the balance stays at one move more than at the start.
    row->CollectGift();
    Run("wait 1");
    EXPECT_EQ(Moves(), moves + 1);

    // A newer message of the friend's that is no gift offers nothing.
    Staging::ActAs(pal, "message", Me(), "hello");
    // What counts is the friend's newest message: the gift before "hello" is still uncollected but
    // no longer offered.
    EXPECT_FALSE(Row(pal)->receiveGiftButton->interactable);
}

TEST_F(FriendsGameTest, SuggestionsLeaveOutThePlayerFriendsAndThoseAsked) {
    Run("start");
    Run("wait 1");
    const std::string friendId = Staging::SetRivalAccount("Fern", 10, 0, false, 0);
    const std::string asked = Staging::SetRivalAccount("Ash", 10, 0, false, 0);
    Staging::ActAs(friendId, "request", Me());
    Run("wait 1");
    ASSERT_TRUE(Await(FriendsRequestsService::AcceptFriendRequestAsync(friendId)));
    // This request is left unanswered, so Ash is asked but not a friend, which is a case apart
    // from Fern.
    ASSERT_TRUE(Await(FriendsRequestsService::SendFriendRequestAsync(asked)));

    const auto row = [](std::string id, std::string name) {
        FriendsSuggestionsService::Row r;
        r.PlayerId = std::move(id);
        r.Name = std::move(name);
        return r;
    };
    // Each of these five has one reason to be dropped: the player, no id, no name, already asked,
    // already a friend.
    FriendsSuggestionsService::Rows rows{row(Me(), "Me"), row("", "Nobody"), row("x1", ""), row(asked, "Ash"),
                                         row(friendId, "Fern")};
    for (int i = 0; i < 8; ++i)
        rows.push_back(row("p" + std::to_string(i), "P" + std::to_string(i)));
    FriendsConfigs config;
    const auto ids = [](const FriendsSuggestionsService::Rows& accepted) {
        return Mapped(accepted, [](const auto& r) { return r.PlayerId; });
    };
    // Eight valid rows follow the five dropped ones. The default limit lets the first five through
    // in their given order, and the dropped rows do not use up places.
    EXPECT_EQ(ids(FriendsSuggestionsService::FilterSuggestedFriends(rows, config)),
              (std::vector<std::string>{"p0", "p1", "p2", "p3", "p4"}));
    // A limit of 0 is raised to one suggestion and does not mean none.
    config.MaxSuggestedFriendsToShow = 0;
    EXPECT_EQ(ids(FriendsSuggestionsService::FilterSuggestedFriends(rows, config)), std::vector<std::string>{"p0"});
}

TEST_F(FriendsGameTest, TheBadgeCountsIncomingRequestsOnlyOnceTheServiceIsUp) {
    Run("start");
    Run("wait 1");
    const Ref<SceneObject> host = SceneObject::CreateRect("Host");
    const Ref<SceneObject> badge = SceneObject::CreateRect("Badge", host->transform);
    // Inactive while it is put together, so that the updater does not start before it has its
    // badge object and interval.
    host->SetActive(false);
    const Ref<FriendRequestNotificationUpdater> updater = host->AddComponent<FriendRequestNotificationUpdater>();
    updater->notificationObject = badge;
    updater->SetUpdateInterval(0);
    // An interval of 0 would poll without a pause, so it is raised to 5.
    EXPECT_EQ(updater->updateInterval, 5);

    for (const char* name : {"R1", "R2", "R3"})
        Staging::ActAs(Staging::SetRivalAccount(name, 10, 0, false, 0), "request", Me());
    // The requests already exist, but the service is taken down before the updater wakes. The
    // badge must stay hidden until the service can answer.
    FriendsServiceUtil::ResetFriendsServiceState();
    host->SetActive(true);
    EXPECT_FALSE(badge->IsActiveSelf());
    Await(FriendsServiceUtil::InitializeAsync());
    // Longer than the interval of 5, so at least one more poll falls after the service has come
    // up.
    Run("wait 6");
    EXPECT_TRUE(badge->IsActiveSelf());
}

TEST_F(FriendsGameTest, AvatarsComeFromTheRecordAndAChoiceIsSavedOnBothSides) {
    Run("start");
    Run("wait 1");
    AvatarManager& avatars = AvatarManager::Instance();

    // A player whose record names no picture wears a random built-in one; only the player's own is written back.
    const std::string other = Staging::SetRivalAccount("Olga", 10, 0, false, 0);
    const Ref<Sprite> random = Await(avatars.GetAvatarForPlayer(other));
    ASSERT_TRUE(random);
    // The random pick is kept in the cache entry, so this player has one picture here, while the
    // other player's public record stays untouched.
    EXPECT_EQ(avatars.GetCacheEntry(other)->AvatarFilename, random->name);
    EXPECT_FALSE(Await(Services::CloudSave().LoadPublic(other)).Contains("avatarFilename"));

    // Two asks while one load runs share it.
    const std::string second = Staging::SetRivalAccount("Pia", 10, 0, false, 0);
    Task<Ref<Sprite>> first = avatars.GetAvatarForPlayer(second);
    // Asks with a different file name while the first load is still running, and is still given
    // the result of that load.
    Task<Ref<Sprite>> again = avatars.GetAvatarForPlayer(second, "", "avatar_02");
    int loaded = 0;
    // Counts this player's loads only, as other avatars may be loading at the same time.
    avatars.OnAvatarLoaded.Add(Owner::Forever(), [&](const std::string& id, Ref<Sprite>) { loaded += id == second; });
    EXPECT_EQ(Await(std::move(first)).Get(), Await(std::move(again)).Get());
    EXPECT_EQ(loaded, 1);

    // The player's choice reaches the index and the public record.
    const Ref<Sprite> chosen = AvatarImageDatabase::Instance()->FindSprite("avatar_03");
    avatars.SetAvatar(chosen, "avatar_03", "");
    Run("wait 1");
    EXPECT_EQ(Await(Services::CloudSave().LoadPublic(Me()))["avatarFilename"].AsString(), "avatar_03");
    EXPECT_TRUE(avatars.HasAvatarFilename(Me()));
    // A missing index file reads as an empty text here, so the check fails on it like on one
    // without the name.
    EXPECT_NE(Services::Files().Read(AvatarManager::CacheFileName).value_or("").find("avatar_03"), std::string::npos);

    // A garbled index is only a cache: the next start begins with an empty one.
    Services::Files().WriteNow(AvatarManager::CacheFileName, "{garbled");
    Run(R"(allow "Failed to load avatar cache")");
    // The next call of Instance() sets up a new manager, which reads the garbled file. `avatars`
    // refers to the destroyed one and must not be used after this line.
    DestroyImmediate(avatars.sceneObject);
    EXPECT_FALSE(AvatarManager::Instance().GetCacheEntry(Me()));
    EXPECT_TRUE(Holds(R"(logged "Failed to load avatar cache")"));
}

TEST_F(FriendsGameTest, TheFriendsLeaderboardTintsOnlyThePlayersOwnRow) {
    Run("start");
    Run("wait 1");
    const std::string pal = Staging::SetRivalAccount("Tintless", 10, 0, false, 0);
    Staging::ActAs(pal, "request", Me());
    Run("wait 1");
    ASSERT_TRUE(Await(FriendsRequestsService::AcceptFriendRequestAsync(pal)));
    Run("tap FriendsButton");
    Run("until tappable Tabs/Leaderboard within 5");
    Run("tap Tabs/Leaderboard");
    Run("wait 2");
    // Own and other rows are counted as well, because the checks in the loop would pass unnoticed
    // if the list were empty.
    int own = 0, others = 0;
    for (const Ref<AdaptorFriendsLeaderboardElement>& row :
         Scenes::FindComponents<AdaptorFriendsLeaderboardElement>()) {
        ASSERT_TRUE(row->rankBackground);
        const bool tinted = row->rankBackground->color == AdaptorFriendsLeaderboardElement::LocalPlayerTint;
        // Checks both directions: the player's own row must have the tint and a friend's row must
        // not.
        EXPECT_EQ(tinted, row->playerId == Me()) << row->playerId;
        (row->playerId == Me() ? own : others) += 1;
    }
    EXPECT_EQ(own, 1);
    EXPECT_EQ(others, 1);
}

TEST_F(FriendsGameTest, AUrlPictureIsDownloadedOnceAndLongAddressesKeepAFileEach) {
    Run("start");
    Run("wait 1");
    // Two addresses that agree in their first hundred characters.
    const std::string stem = std::string(Services::LocalHttp::LocalSite) + "pictures/" + std::string(100, 'p');
    // The stem alone is longer than a hundred characters, so the addresses differ only in the part
    // that a cut would lose.
    const std::vector<std::string> urls{stem + "1.png", stem + "2.png"};
    std::vector<std::string> files;
    for (const std::string& url : urls) {
        // The number of files so far makes the account names differ: Url0, then Url1. A new player
        // each time means that no cached entry can answer.
        const std::string player = Staging::SetRivalAccount("Url" + std::to_string(files.size()), 10, 0, false, 0);
        ASSERT_TRUE(Await(AvatarManager::Instance().GetAvatarForPlayer(player, url)));
        EXPECT_TRUE(AvatarManager::Instance().HasProfileImageUrl(player));
        // Built the same way as the manager's own path: cache folder, name made from the address,
        // then ".png".
        files.push_back(std::string(AvatarManager::AvatarCacheFolder) + "/" + AvatarManager::GenerateSafeFilename(url) +
                        ".png");
        EXPECT_TRUE(Services::Files().Exists(files.back())) << url;
    }
    EXPECT_NE(files[0], files[1]);
    // Different contents show that the second download did not overwrite or reuse the first one's
    // file.
    EXPECT_NE(Services::Files().Read(files[0]), Services::Files().Read(files[1]));

    // After a relaunch the kept file serves, with no download.
    DestroyImmediate(AvatarManager::Instance().sceneObject);
    // With every request failing, a picture can only come from the stored file. The player is new
    // as well, so the file is found by its address and not by who asked.
    Run("fail http error");
    const std::string again = Staging::SetRivalAccount("Again", 10, 0, false, 0);
    EXPECT_TRUE(Await(AvatarManager::Instance().GetAvatarForPlayer(again, urls[0])));
    Run("fail http off");

    // Another player's address that is no web address is never fetched.
    Run(R"(allow "Failed to download avatar image")");
    Run(R"(allow "Failed to load any avatar")");
    // A player id without an account, so there is no record or cached entry to fall back on, and
    // the result is no picture at all.
    EXPECT_FALSE(Await(AvatarManager::Instance().GetAvatarForPlayer(again + "x", "file:///etc/hosts")));
}

} // namespace
