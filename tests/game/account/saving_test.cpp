#include "engine/data/serialise.h"
#include "game/account/account_fixture.h"
#include "game/account/game_save_service.h"
#include "game/core/global_events.h"
#include "services/device/storage.h"

using namespace Tarv;
using Services::Visibility;
using Services::Staging::SetFault;
using Saving = AccountFixture;

TEST_F(Saving, ANewAccountIsWrittenWholeAndComesBackUnchanged) {
    Services::Files().WriteNow("IdsCache.thh", "{broken");
    ASSERT_EQ(LogIn(), CloudLoadResult::NewPlayer);
    // The record's keys, and the write token of the save that wrote it.
    EXPECT_EQ(Record().AsObject().size(), 16u);
    EXPECT_EQ(Account().GetPlayerLevel(), 1);
    EXPECT_EQ(Account().AllAccountIds.Data.size(), 1u);

    Account().AddToWallet("PlayerXP", 50, "Test", "Add");
    Account().Spend("PlayerXP", 20, "Test", "Spend");
    Account().SetFloat("speed", 0.1f);
    Account().SetIntPurchases("pack", 2);
    const std::string balances = Account().wallet.ToString();
    Account().AddToWallet("LevelUsedMoves", 3, "Test", "Add");
    ASSERT_TRUE(Await(monitor.Save(true)));

    ASSERT_EQ(LogInAfresh(), CloudLoadResult::Loaded);
    EXPECT_EQ(Account().wallet.ToString(), balances);
    EXPECT_EQ(Account().GetPlayerCommulativeXP(), 50);
    EXPECT_EQ(Account().GetFloat("speed"), 0.1f);
    EXPECT_TRUE(Account().GetPurchaseEpochTimestamp("pack"));
    // The only change a login makes is the count of the login objective.
    for (const auto& [key, text] : Account().GetSaveDictionary())
        EXPECT_EQ(key, "Objectives") << text;
}

TEST_F(Saving, ARecordThatWasNotLoadedIsNeverOverwritten) {
    LogIn();
    const Json saved = Record();
    SetFault("load", "error");
    EXPECT_EQ(LogInAfresh(), CloudLoadResult::FetchFailed);
    EXPECT_FALSE(Await(monitor.Save(true)));
    SetFault("load", "off");
    EXPECT_EQ(Record(), saved);

    Await(Services::CloudSave().Save(Json::Object{{"PlayerId", "somebody else"}}));
    const Json foreign = Record();
    EXPECT_EQ(LogInAfresh(), CloudLoadResult::WrongPlayer);
    EXPECT_FALSE(Await(monitor.Save(true)));
    EXPECT_EQ(Record(), foreign);
}

TEST_F(Saving, AnotherPlayerGetsNothingOfTheLastOne) {
    LogIn();
    Account().SetInt("progress", 7);
    Services::SignIn().SignOut(Services::Credentials::Clear);
    Await(Services::SignIn().SignInAnonymously());
    Account().SetPlayerId(Services::SignIn().PlayerId());

    EXPECT_FALSE(Await(monitor.Save(true)));
    EXPECT_TRUE(Record().AsObject().empty());
    EXPECT_EQ(LogIn(), CloudLoadResult::NewPlayer);
    EXPECT_FALSE(Account().PropertyExists("progress"));
    EXPECT_EQ(Account().GetPlayerLevel(), 1);
}

TEST_F(Saving, AnUnreadableKeyIsSetAsideAndTheOthersLoad) {
    LogIn();
    Await(Services::CloudSave().Save(Json::Object{{"GamePropertyStorage", "{\"data\": [cut"}}));
    EXPECT_EQ(LogInAfresh(), CloudLoadResult::Loaded);
    EXPECT_GT(Account().wallet.Get("Coins"), 0);

    Await(monitor.Save(true));
    const Json record = Record();
    const auto* kept = FindFirst(record.AsObject(), [](const auto& it) { return Contains(it.first, "_Unreadable_"); });
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->second, "{\"data\": [cut");
    // Written afresh: only the daily objectives' schedule, which the login built again, is in it.
    const Json properties = Json::Parse(record["GamePropertyStorage"].AsString());
    for (const Json& key : properties["data"]["m_keys"].AsArray())
        EXPECT_NE(key.Dump().find("DailyObjectives_"), std::string::npos) << key.Dump();
}

TEST_F(Saving, ChangesSurviveFailedAndOverlappingSavesAndQuitting) {
    LogIn();
    Account().SetInt("first", 1);
    SetFault("save", "error");
    EXPECT_FALSE(Await(monitor.Save(true)));

    SetFault("save", "lag");
    const Task<bool> slow = monitor.Save(true);
    RunFrames(2);
    Account().SetIntPurchases("second", 2);
    Lifecycle::Quit([] { RunFrames(); });
    EXPECT_TRUE(slow.Result());

    const Json record = Record();
    EXPECT_TRUE(Contains(record["GamePropertyStorage"].AsString(), "first"));
    EXPECT_TRUE(Contains(record["PurchasesStorage"].AsString(), "second"));
}

TEST_F(Saving, ThePublicRecordFollowsXpButNotCoins) {
    LogIn();
    const Json atLogin = Record(Visibility::Public);
    GlobalEvents::Instance().onPlayerSaveLoaded.Invoke();
    Account().AddToWallet("Coins", 5, "Test", "Add");
    Await(monitor.Save(true));
    EXPECT_EQ(Record(Visibility::Public), atLogin);

    for (const auto& [xp, status] :
         {std::pair{47, "Bronze"}, {48, "Silver"}, {191, "Platinum"}, {192, "Diamond"}, {9000, "Diamond"}}) {
        Account().wallet.Replace("PlayerXP", xp);
        Await(monitor.Save(true));
        const Json published = Record(Visibility::Public);
        EXPECT_EQ(published["playerXP"], xp);
        EXPECT_EQ(published["status"], status);
    }

    // A lifetime XP that the record's 32 bits cannot carry is not published as a wrong number.
    const Json beforeOverflow = Record(Visibility::Public);
    Account().wallet.Replace("PlayerXP", 3'000'000'000);
    Await(monitor.Save(true));
    EXPECT_EQ(Record(Visibility::Public), beforeOverflow);
}

TEST_F(Saving, ADamagedBoardFileCountsAsNone) {
    const IGameSaveService& service = SaveMonitor::GameSaveService();
    for (const char* text : {"", "{\"DataVersion\":1,\"GameBoa", "[1]", "{}"}) {
        Services::Files().WriteNow("game_save.json", text);
        EXPECT_FALSE(service.IsSaveAvailable()) << text;
    }
    Services::Files().WriteNow("game_save.json", R"({"GameBoardSaveState":{"Level":{"width":9,"height":8}}})");
    EXPECT_EQ(service.GetSavedBoardDimensions(), Vector2Int(9, 8));
    GlobalEvents::Instance().onPlayerReset.Invoke();
    EXPECT_FALSE(service.IsSaveAvailable());
}

// The board's file is put together from its record written once; it must be the writer's text of the whole state.
TEST_F(Saving, TheBoardFileIsTheWritersTextOfItsState) {
    GameSaveState state;
    EXPECT_EQ(LocalGameSaveService::FileText(state, state.GameBoardSaveState.Dump()),
              ToJsonText(state, JsonForm::Tagged));
    state.DataVersion = 4'000'000'000;
    state.GameBoardSaveState = Json::Parse(R"({"Level":{"$type":"Level","width":9,"cells":[{"a":"\"\u00e9\n"},)"
                                           R"(null,1.5,-2,true,[],{}]},"TileColors":["Red"]})");
    state.ObjectiveManagerSaveState = Json::Parse(R"({"objectives":[{"progress":0.1,"goal":"caf\u00e9"}]})");
    EXPECT_EQ(LocalGameSaveService::FileText(state, state.GameBoardSaveState.Dump()),
              ToJsonText(state, JsonForm::Tagged));
}

TEST_F(Saving, PropertiesKeepTheirStoredForm) {
    SimplePropertiesStorage storage;
    storage.SetInt("a", 5);
    storage.SetBool("a", true);
    EXPECT_FALSE(storage.SetInt("a", 5));
    storage.SetString("\"b\"", "line\n");
    EXPECT_EQ(ToJsonText(storage), R"({"data":{"m_keys":[{"name":"a","type":"System.Int32","data":"5"},)"
                                   R"({"name":"a","type":"System.Boolean","data":"True"},)"
                                   R"({"name":"\"b\"","type":"System.String","data":"line\n"}]}})");
    storage.SetFloat("a", 1.5f);
    EXPECT_TRUE(storage.ResetProperty("a"));
    EXPECT_EQ(storage.GetFloat("a"), 0);

    // Each type of a name is a value of its own, also Int32 beside Int64, whose tags are the same length.
    SimplePropertiesStorage typed;
    typed.SetBool("n", true);
    typed.SetInt("n", 32);
    typed.SetLong("n", int64_t{1} << 40);
    typed.SetFloat("n", 2.5f);
    typed.SetString("n", "text");
    EXPECT_EQ(typed.Count(), 5);
    EXPECT_TRUE(typed.GetBool("n"));
    EXPECT_EQ(typed.GetInt("n"), 32);
    EXPECT_EQ(typed.GetLong("n"), int64_t{1} << 40);
    EXPECT_EQ(typed.GetFloat("n"), 2.5f);
    EXPECT_EQ(typed.GetString("n"), "text");
    EXPECT_FALSE(typed.HasProperty("m", PropertyType::Int));

    TimestampedPropertiesStorage purchases;
    purchases.SetIntWithCustomTimestamp("offer", 1, 1000);
    EXPECT_FALSE(purchases.IsPropertyOlderThanEpoch("offer", 1000));
    EXPECT_TRUE(purchases.IsPropertyOlderThanEpoch("offer", 1001));
}

TEST_F(Saving, AWalletIsCarriedOverTheOneAnotherPlaceSaved) {
    LogIn();
    struct Case {
        const char* what;
        Wallet base, mine, theirs, carried;
    };
    const Case cases[] = {
        {"each place's gains and spends stand",
         {{"Coins", 1000}, {"Moves", 60}},
         {{"Coins", 1300}, {"Moves", 40}},
         {{"Coins", 6000}, {"Moves", 55}},
         {{"Coins", 6300}, {"Moves", 35}}},
        {"a currency that one place has and the other not",
         {{"Coins", 10}},
         {{"Coins", 10}, {"RarePack", 2}},
         {{"Coins", 10}, {"PlinkoTokens", 4}},
         {{"Coins", 10}, {"PlinkoTokens", 4}, {"RarePack", 2}}},
        {"between 0 and the maximum",
         {{"Coins", 100}, {"Shields", 2}},
         {{"Coins", 0}, {"Shields", 3}},
         {{"Coins", 50}, {"Shields", 3}},
         {{"Coins", 0}, {"Shields", 3}}},
        {"progress comes whole from the further place, the saga's level is the higher",
         {{"PlayerLevel", 3}, {"PlayerXP", 10}, {"PlayerCommulativeXP", 300}, {"SagaLevel", 4}},
         {{"PlayerLevel", 3}, {"PlayerXP", 90}, {"PlayerCommulativeXP", 380}, {"SagaLevel", 6}},
         {{"PlayerLevel", 4}, {"PlayerXP", 5}, {"PlayerCommulativeXP", 420}, {"SagaLevel", 5}},
         {{"PlayerLevel", 4}, {"PlayerXP", 5}, {"PlayerCommulativeXP", 420}, {"SagaLevel", 6}}},
    };
    for (const Case& each : cases)
        EXPECT_EQ(CloudWallet::CarriedOver(each.base, each.mine, each.theirs).ToString(), each.carried.ToString())
            << each.what;
}

TEST_F(Saving, AWalletThatAnotherPlaceSavedKeepsWhatItWasPaid) {
    LogIn();
    const auto cloudCoins = [this] { return FromJsonText<Wallet>(Record()["CloudWallet"].AsString()).Get("Coins"); };
    const int64_t start = Account().wallet.Get("Coins");
    ASSERT_EQ(cloudCoins(), start);

    // A copy of this device's data, signed in to the same account, is paid 5,000 and saves.
    Wallet there = FromJsonText<Wallet>(Record()["CloudWallet"].AsString());
    there.Add("Coins", 5000);
    Await(Services::CloudSave().Save(Json::Object{{"CloudWallet", ToJsonText(there)}}));

    // This one plays, and saves twice: its coins go on top of the other's, and once only.
    Account().AddToWallet("Coins", 300, "Test", "Add");
    ASSERT_TRUE(Await(monitor.Save(true)));
    EXPECT_EQ(cloudCoins(), start + 5300);
    EXPECT_EQ(Account().wallet.Get("Coins"), start + 5300);
    Account().Spend("Coins", 100, "Test", "Spend");
    ASSERT_TRUE(Await(monitor.Save(true)));
    EXPECT_EQ(cloudCoins(), start + 5200);

    // The other place, having carried its own over this one's in turn, earns more and saves.
    there = FromJsonText<Wallet>(Record()["CloudWallet"].AsString());
    there.Add("Coins", 40);
    Await(Services::CloudSave().Save(Json::Object{{"CloudWallet", ToJsonText(there)}}));
    Account().AddToWallet("Coins", 1, "Test", "Add");
    ASSERT_TRUE(Await(monitor.Save(true)));
    EXPECT_EQ(cloudCoins(), start + 5000 + 40 + 300 - 100 + 1);
    ASSERT_EQ(LogInAfresh(), CloudLoadResult::Loaded);
    EXPECT_EQ(Account().wallet.Get("Coins"), start + 5241);
}

namespace {

/// The cloud's records, where the test's other place saves just before this device's save that carries the wallet
/// reaches the cloud, or where that save's answer is lost after the cloud has taken it.
class Interleaved : public Services::PlayerRecords {
public:
    explicit Interleaved(std::shared_ptr<Services::PlayerRecords> records) : records(std::move(records)) {}

    Task<> Save(Json items, Visibility visibility, std::vector<Services::Unchanged> unchanged) override {
        const bool carriesWallet = items.Find("CloudWallet") != nullptr;
        if (carriesWallet && otherPlace) {
            const Json record = co_await records->LoadAll(Visibility::Private);
            const Json* held = record.Find("CloudWallet");
            const Wallet there = std::exchange(otherPlace, nullptr)(
                held ? std::optional(FromJsonText<Wallet>(held->AsString())) : std::nullopt);
            co_await records->Save(Json::Object{{"CloudWallet", ToJsonText(there)}}, Visibility::Private, {});
        }
        batches.push_back(items);
        co_await records->Save(std::move(items), visibility, std::move(unchanged));
        if (carriesWallet && std::exchange(answerLost, false))
            throw Services::ServiceError(Services::ErrorKind::Timeout, "The request timed out");
    }
    Task<Json> LoadAll(Visibility visibility) override { return records->LoadAll(visibility); }
    Task<Json> LoadPublic(std::string playerId) override { return records->LoadPublic(std::move(playerId)); }
    Task<> Delete(std::string key, Visibility visibility) override {
        return records->Delete(std::move(key), visibility);
    }
    Task<> SaveIfUnchanged(std::string key, std::optional<Json> lastRead, Json value) override {
        return records->SaveIfUnchanged(std::move(key), std::move(lastRead), std::move(value));
    }

    const std::shared_ptr<Services::PlayerRecords> records;
    /// What the other place saves, from the wallet the cloud holds, once.
    std::function<Wallet(std::optional<Wallet>)> otherPlace;
    bool answerLost = false;
    std::vector<Json> batches; ///< Each save's items, as sent.
};

} // namespace

TEST_F(Saving, AWalletSavedElsewhereJustBeforeTheBatchIsKeptAndAnAnswerLostCountsNothingTwice) {
    LogIn();
    const auto cloudCoins = [this] { return FromJsonText<Wallet>(Record()["CloudWallet"].AsString()).Get("Coins"); };
    const int64_t start = Account().wallet.Get("Coins");
    const auto records = std::make_shared<Interleaved>(Services::Detail::installed<Services::PlayerRecords>);
    Services::Install<Services::PlayerRecords>(records);

    // The other place's save lands between everything this device read and its batch: the batch is refused whole,
    // and this device's changes go on top of the other's.
    records->otherPlace = [](std::optional<Wallet> held) {
        held->Add("Coins", 5000);
        return *held;
    };
    Account().AddToWallet("Coins", 300, "Test", "Add");
    ASSERT_TRUE(Await(monitor.Save(true)));
    EXPECT_FALSE(records->otherPlace);
    EXPECT_EQ(cloudCoins(), start + 5300);
    EXPECT_EQ(Account().wallet.Get("Coins"), start + 5300);

    // A save that the cloud took, whose answer was lost, is tried again: the wallet it meets is its own, and its coins
    // count once.
    records->answerLost = true;
    Account().AddToWallet("Coins", 20, "Test", "Add");
    ASSERT_TRUE(Await(monitor.Save(true)));
    EXPECT_FALSE(records->answerLost);
    EXPECT_EQ(cloudCoins(), start + 5320);
    EXPECT_EQ(Account().wallet.Get("Coins"), start + 5320);

    Services::Install(records->records);
    ASSERT_EQ(LogInAfresh(), CloudLoadResult::Loaded);
    EXPECT_EQ(Account().wallet.Get("Coins"), start + 5320);
}

TEST_F(Saving, ANewAccountsFirstWalletMeetingAnotherPlacesCountsItsStartOnce) {
    // Two places make the account at once: the other saves its first wallet, with a purchase in it, just before
    // this one's first save.
    const auto records = std::make_shared<Interleaved>(Services::Detail::installed<Services::PlayerRecords>);
    Services::Install<Services::PlayerRecords>(records);
    records->otherPlace = [](std::optional<Wallet> held) {
        EXPECT_FALSE(held);
        return Wallet{{"Coins", 15000}, {"Moves", 60}, {"PlayerLevel", 1}, {"Lives", 5}};
    };
    ASSERT_EQ(LogIn(), CloudLoadResult::NewPlayer);
    EXPECT_FALSE(records->otherPlace);
    const Wallet cloud = FromJsonText<Wallet>(Record()["CloudWallet"].AsString());
    for (const Wallet* wallet : {&cloud, static_cast<const Wallet*>(&Account().wallet)}) {
        EXPECT_EQ(wallet->Get("Coins"), 15000);
        EXPECT_EQ(wallet->Get("Moves"), 60);
        EXPECT_EQ(wallet->Get("PlayerLevel"), 1);
        EXPECT_EQ(wallet->Get("Lives"), 5);
    }
    Services::Install(records->records);
}

TEST_F(Saving, TheKeysThatChangeWithTheWalletGoInItsBatchHoweverLongTheSave) {
    // A record with 19 properties that do not read as their type: each is set aside under a key of its own, and with
    // the claim's key they fill a batch.
    LogIn();
    Json::Array properties;
    for (int i = 0; i < 19; ++i)
        properties.push_back(Json::Object{{"name", Format("p{0}", i)}, {"type", "System.Int32"}, {"data", "x"}});
    Await(Services::CloudSave().Save(Json::Object{
        {"GamePropertyStorage", Json(Json::Object{{"data", Json::Object{{"m_keys", properties}}}}).Dump()}}));
    ASSERT_EQ(LogInAfresh(), CloudLoadResult::Loaded);
    const auto records = std::make_shared<Interleaved>(Services::Detail::installed<Services::PlayerRecords>);
    Services::Install<Services::PlayerRecords>(records);

    Account().SaveWithAccount("MailboxConsumed", "[\"gift\"]");
    Account().AddToWallet("Coins", 300, "Test", "Add");
    ASSERT_TRUE(Await(monitor.Save(true)));
    Services::Install(records->records);
    ASSERT_GT(records->batches.size(), 1u);
    const auto withWallet =
        std::ranges::find_if(records->batches, [](const Json& batch) { return batch.Find("CloudWallet") != nullptr; });
    ASSERT_NE(withWallet, records->batches.end());
    EXPECT_TRUE(withWallet->Find("MailboxConsumed"));
}
