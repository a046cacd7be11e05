/*
 * Tests the hub's shared services: the object registry, popups, mail, game speed, cabinet, object
 * pools, tutorials and dialogues. Tests change state through the singletons, raise the manager's
 * events directly, and use Run to let game time pass or to tap the screen before they look at the
 * outcome. A check with no Run before it expects the effect to be there as soon as the call
 * returns. Several tests hold the board's input lock or stop the clock, and give it back
 * themselves.
 */
#include "engine/render/image.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/text/label.h"
#include "engine/ui/selectable.h"
#include "game/account/player_account_data.h"
#include "game/board_test.h"
#include "game/config/zevod_game_config.h"
#include "game/hub/dialogue/dialogue_text.h"
#include "game/hub/dialogue/modal_dialog_bubble_controller.h"
#include "game/hub/game_manager.h"
#include "game/hub/icons_database.h"
#include "game/hub/object_pools.h"
#include "game/hub/popups/out_of_moves_popup_sequence.h"
#include "game/hub/popups/popup_systems_manager.h"
#include "game/hub/registration.h"
#include "game/hub/services/game_speed_manager.h"
#include "game/hub/wiring/variant_controller.h"
#include "game/social/mailbox.h"
#include "game/sound/haptic_manager.h"
#include "game/specials/autopilothandler.h"
#include "game/tutorials/gameplay_tutorials_database.h"
#include "services/device/storage.h"

namespace {

using namespace Tarv;
using namespace Tarv::BQY;
using PopupType = GameManagerVavuzZevod3::PopupType;

// Manager() dereferences the instance unchecked, so a manager must exist before a test uses it.
// SetBusy sets one lock state, GameplayAction; the lock for offers, NoMovesPopupShowing, is a
// separate state.
class HubTest : public BoardTest {
protected:
    static GameManagerVavuzZevod3& Manager() { return *GameManagerVavuzZevod3::Instance(); }
    static Ref<SceneObject> Registered(const std::string& key) { return Manager().GetRegisteredGameObject(key); }
    static void SetBusy(bool busy) { Board().SetInputLock(InputLockState::GameplayAction, busy); }
};

// Covers the order of preference: an active object first, then, with none active, the earliest
// registered.
TEST_F(HubTest, TheRegistryPrefersAnActiveObject) {
    const Ref<SceneObject> first = SceneObject::Create("First"), second = SceneObject::Create("Second");
    first->SetActive(false);
    // The second object goes in twice on purpose. One UnregisterGameObject call for it must still
    // leave the key empty further down, so a duplicate may not outlive its removal.
    for (const Ref<SceneObject>& object : {first, second, second})
        Manager().RegisterGameObject("Pair", object);
    EXPECT_EQ(Registered("Pair"), second);

    second->SetActive(false);
    EXPECT_EQ(Registered("Pair"), first);
    Manager().UnregisterGameObject("Pair", first);
    Manager().UnregisterGameObject("Pair", second);
    // An emptied key and a key that was not registered answer alike, with a null reference.
    EXPECT_FALSE(Registered("Pair"));
    EXPECT_FALSE(Registered("Never registered"));
}

// Two classes offer a GetGameObjectPath, and both must give the same text, which FindObject must
// resolve to the same object.
TEST_F(HubTest, AnObjectsPathRunsFromTheRootDownToItsOwnName) {
    const Ref<SceneObject> store = GameManagerVavuzZevod3::Instance()->GetRegisteredGameObject("StoreButton");
    ASSERT_TRUE(store);
    const std::string path = RegisterGameObject::GetGameObjectPath(*store);
    EXPECT_TRUE(path.ends_with("/StoreButton")) << path;
    EXPECT_EQ(Engine::Scenes::FindObject(path), store);
    EXPECT_EQ(OutOfMovesPopupSequence::GetGameObjectPath(*store), path);
    const Ref<Transform> root = store->transform->Root();
    // Matching the root's name at the very start shows that the path has no leading slash.
    EXPECT_TRUE(path.starts_with(root->sceneObject->name + "/")) << path;
}

// Objects change state here without telling the registry, so a look-up has to judge each object's
// state at the time of the call, not at registration.
TEST_F(HubTest, TheRegistryFollowsObjectsSwitchedAndDestroyedBetweenLookUps) {
    const Ref<SceneObject> first = SceneObject::Create("First"), second = SceneObject::Create("Second"),
                           third = SceneObject::Create("Third");
    for (const Ref<SceneObject>& object : {first, second, third})
        Manager().RegisterGameObject("Trio", object);
    EXPECT_EQ(Registered("Trio"), first);

    // A loop that switches off what it finds sees the next one each time, and then the first that remains.
    std::vector<Ref<SceneObject>> seen;
    while (const Ref<SceneObject> found = Registered("Trio")) {
        // This check ends the loop. With the whole trio off, the registry still answers with its
        // first entry, which is not null, so the loop condition alone would go on forever.
        if (!found->IsActive())
            break;
        seen.push_back(found);
        found->SetActive(false);
    }
    EXPECT_EQ(seen, (std::vector{first, second, third}));
    EXPECT_EQ(Registered("Trio"), first);

    // An active object passes over a destroyed first one; with none active, the first entry stands, destroyed or not.
    third->SetActive(true);
    DestroyImmediate(first);
    EXPECT_EQ(Registered("Trio"), third);
    third->SetActive(false);
    // Second and third still exist here but are switched off. The null answer is the destroyed
    // first entry, since the fallback does not skip ahead to a living inactive one.
    EXPECT_FALSE(Registered("Trio"));
    DestroyImmediate(second);
    DestroyImmediate(third);
    EXPECT_FALSE(Registered("Trio"));

    const Ref<SceneObject> later = SceneObject::Create("Later");
    Manager().RegisterGameObject("Trio", later);
    // An active newcomer is found even though the entries registered before it have been
    // destroyed.
    EXPECT_EQ(Registered("Trio"), later);
    Manager().UnregisterGameObject("Trio", later);
    EXPECT_FALSE(Registered("Trio"));
}

// One KeptLookup is passed to look-ups before and after each change, and even to two registries in
// turn. It may speed up an answer but must not preserve a stale one.
TEST_F(HubTest, AKeptLookUpFollowsEveryChangeToTheRegistry) {
    const Ref<SceneObject> first = SceneObject::Create("First"), second = SceneObject::Create("Second");
    GameObjectRegistry registry;
    GameObjectRegistry::KeptLookup kept;
    using Objects = GameObjectRegistry::Objects;
    // The first look-up misses. That miss must not be kept as the answer, or the registration on
    // the next line would go unseen.
    EXPECT_TRUE(registry.GetRegisteredGameObjects("Key", kept).empty());
    registry.RegisterGameObject("Key", first);
    EXPECT_EQ(registry.GetRegisteredGameObjects("Key", kept), Objects{first});
    // Another key is added between two look-ups of the first, so the kept result must also survive
    // changes elsewhere in the registry.
    registry.RegisterGameObject("Other", second);
    registry.RegisterGameObject("Key", second);
    EXPECT_EQ(registry.GetRegisteredGameObjects("Key", kept), (Objects{first, second}));

    // A copy answers from its own lists, and the original's changes after the copy do not reach them.
    GameObjectRegistry copy = registry;
    registry.UnregisterGameObject("Key", first);
    // The look-up was last used on the original. Used on the copy it must give the copy's two
    // objects, and back on the original, one line down, the single object left there.
    EXPECT_EQ(copy.GetRegisteredGameObjects("Key", kept), (Objects{first, second}));
    EXPECT_EQ(registry.GetRegisteredGameObjects("Key", kept), Objects{second});
    // Assignment replaces the copy's lists, so its earlier answer of two objects must give way to
    // one.
    copy = registry;
    EXPECT_EQ(copy.GetRegisteredGameObjects("Key", kept), Objects{second});

    // The key's list goes with its last object, and with everything cleared.
    registry.UnregisterGameObject("Key", second);
    EXPECT_TRUE(registry.GetRegisteredGameObjects("Key", kept).empty());
    registry.RegisterGameObject("Key", first);
    EXPECT_EQ(registry.GetRegisteredGameObjects("Key", kept), Objects{first});
    registry.Clear();
    EXPECT_TRUE(registry.GetRegisteredGameObjects("Key", kept).empty());
}

// Each call has to look the trail up afresh: an object remembered from an earlier call would leave
// the newer trail switched on.
TEST_F(HubTest, TheBoardSwitchesOffTheGhostTrailRegisteredLatest) {
    const Ref<SceneObject> trail = SceneObject::Create("Trail"), later = SceneObject::Create("Later");
    Manager().RegisterGameObject("SelectedTileGhostTrail", trail);
    Board().SetGhostTrailOff();
    EXPECT_FALSE(trail->IsActive());

    // The first registered is off, so a second that is on goes off next; then one put in the first's place.
    Manager().RegisterGameObject("SelectedTileGhostTrail", later);
    Board().SetGhostTrailOff();
    EXPECT_FALSE(later->IsActive());
    // With both earlier trails removed, the replacement is the sole entry under the key.
    Manager().UnregisterGameObject("SelectedTileGhostTrail", trail);
    Manager().UnregisterGameObject("SelectedTileGhostTrail", later);
    const Ref<SceneObject> replacement = SceneObject::Create("Replacement");
    Manager().RegisterGameObject("SelectedTileGhostTrail", replacement);
    Board().SetGhostTrailOff();
    EXPECT_FALSE(replacement->IsActive());
}

// A popup can be destroyed without being unregistered. Such an entry must not block play once the
// living popups are gone.
TEST_F(HubTest, PlayResumesWhenTheOnlyPopupsLeftWereDestroyed) {
    const Ref<SceneObject> lost = SceneObject::Create("Lost"), closed = SceneObject::Create("Closed");
    Manager().RegisterPopup(lost, PopupType::Blocking);
    Manager().RegisterPopup(closed, PopupType::Blocking);
    DestroyImmediate(lost);
    // Play is still held here by the second popup, which is alive and registered.
    EXPECT_FALSE(Manager().IsSceneUpdating());

    Manager().UnregisterPopup(closed);
    EXPECT_TRUE(Manager().IsSceneUpdating());
}

// Popups are added as -100, 400, 0 and must show as 400, 0, -100: a higher number goes first,
// whatever the order of adding.
TEST_F(HubTest, QueuedPopupsWaitForTheBoardAndShowByPriority) {
    std::vector<int> shown;
    // The lock is taken before anything is queued; otherwise a popup could show before the others
    // had joined the queue to be sorted.
    SetBusy(true);
    for (const int priority : {-100, 400, 0})
        PopupSystemsManager::Instance()->AddPopup(
            {.priority = priority, .onShowAction = [&, priority] { shown.push_back(priority); }});
    Run("wait 2");
    EXPECT_TRUE(shown.empty());

    SetBusy(false);
    Run("wait 1");
    EXPECT_EQ(shown, (std::vector{400, 0, -100}));
}

// The reward is queued twice before any time passes, so the second request comes while the first
// is still unpaid. The total must rise by 25, not 50.
TEST_F(HubTest, EventMailIsPaidOnce) {
    const auto message = std::make_shared<MailMessage>(MailMessage{.Source = "Event Prize"});
    message->Rewards.AddAward(Award::OfCurrency(GameCurrencies::Moves, 25));
    // Replacing the whole list leaves this message as the only mail that can pay out.
    MailboxLocalData::Instance().messages = {message};
    PopupSystemsManager::Instance()->QueueMailboxRewardPopup();
    PopupSystemsManager::Instance()->QueueMailboxRewardPopup();
    Run("wait 2");
    EXPECT_EQ(Moves(), StartingMoves + 25);
}

// The event is raised twice in a row, as when two such tiles arrive together, and must lead to one
// panel.
TEST_F(HubTest, ANewKindOfTileIsIntroducedOnce) {
    Manager().honeyTileElementSpawned.Invoke();
    Manager().honeyTileElementSpawned.Invoke();
    Run("until shown NewTilePanel/Frame within 1");
    EXPECT_TRUE(Holds(R"(text TileName == "Slime")"));
    Run("settle");
    // An empty queue after settling shows that the second event left no panel waiting. The clock
    // must also be back at normal speed.
    EXPECT_EQ(PopupSystemsManager::Instance()->CheckPopupQueueCount(), 0);
    EXPECT_EQ(Time::Scale(), 1);
}

// Counts clicks and haptic warnings separately: a refused tap must give the player a warning
// without reaching the button's own listeners.
TEST_F(HubTest, ARegisteredButtonRefusesTapsWhileTheBoardIsBusy) {
    int clicks = 0, warnings = 0;
    const Ref<Button> button = Registered("PauseButton")->GetComponent<Button>();
    button->onClick.Add(button, [&] { ++clicks; });
    // Haptics are allowed first, because the warning is counted through the haptic event.
    HapticManager::Instance()->SetHapticsCanPlay(true);
    HapticManager::Instance()->OnHapticFeedback.Add(button, [&] { ++warnings; });

    SetBusy(true);
    Run("wait 0.3");
    Run("tap 502 51");
    Run("wait 0.2");
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(warnings, 1);

    SetBusy(false);
    Run("wait 0.3");
    Run("tap Settings");
    // The count is 1, not 2, so the tap refused earlier was dropped rather than stored and
    // delivered once the board was free.
    EXPECT_EQ(clicks, 1);
}

TEST_F(HubTest, TheOutOfMovesOffersFollowOneAnotherAndThenFreeTheBoard) {
    std::vector<std::string> pressed;
    const Ref<SceneObject> popup = SceneObject::Create("Offer");
    // The HUD's own offer buttons stand aside, so that the chain meets only these two.
    for (const Tarv::BQY::OutOfMovesSequence step : Velvorn::Game::Common::ZevodGameConfig::Common()->OutOfMovesOrder) {
        const std::string key = Tarv::BQY::OutOfMovesSequenceExtensions::GetButtonKey(step);
        // A look-up gives one object at a time, so the loop removes what it finds until the key
        // has nothing left to give.
        while (const Ref<SceneObject> own = Registered(key))
            Manager().UnregisterGameObject(key, own);
    }
    for (const std::string key : {"VIPButton", "StarterPack"}) {
        const Ref<SceneObject> offer = SceneObject::CreateRect(key);
        offer->AddComponent<Button>()->onClick.Add(offer, [&, key] {
            // The key is captured by value, since the loop variable is gone by the time the button
            // is pressed.
            pressed.push_back(key);
            Manager().RegisterPopup(popup, PopupType::Blocking);
        });
        Manager().RegisterGameObject(key, offer);
    }

    OutOfMovesPopupSequence::StartSequence();
    // The first offer's popup is open, so the second offer must not have been pressed yet.
    EXPECT_EQ(pressed, (std::vector<std::string>{"VIPButton"}));
    EXPECT_TRUE(Board().IsInputLockedForState(InputLockState::NoMovesPopupShowing));

    // No game time passes between closing the popup and the check, so the next offer must be
    // pressed within this call.
    Manager().UnregisterPopup(popup);
    EXPECT_EQ(pressed, (std::vector<std::string>{"VIPButton", "StarterPack"}));
    Manager().UnregisterPopup(popup);
    EXPECT_FALSE(Board().IsInputLockedForState(InputLockState::NoMovesPopupShowing));
    EXPECT_TRUE(Manager().IsSceneUpdating());
}

// Loading and setting have different limits. A stored 0 or -3 loads as 1, 3 stays 3, and 99 is cut
// to 4; setting 2 gives 1.5.
TEST_F(HubTest, TheSpeedStaysWithinWhatThePlayerMayHave) {
    for (const auto& [stored, loaded] : {std::pair{0.f, 1.f}, {-3.f, 1.f}, {3.f, 3.f}, {99.f, 4.f}}) {
        Services::Prefs().SetFloat("gameSpeedMultiplier", stored);
        // A new manager is made for each stored value, so that each one goes through loading.
        EXPECT_EQ(GameSpeedManager().GameSpeed(), loaded) << stored;
    }
    GameSpeedManager speed;
    speed.SetGameSpeed(2);
    EXPECT_EQ(speed.GameSpeed(), 1.5f);
    // The limited value is what gets saved, not the 2 that was asked for.
    EXPECT_EQ(Services::Prefs().GetFloat("gameSpeedMultiplier"), 1.5f);
}

// The second casino must undo the first one's scale, picture and hidden glow, not add its own look
// on top.
TEST_F(HubTest, ACasinoDressesTheCabinetAndTheFirstOneRestoresIt) {
    const Ref<Transform> cabinet = Registered("GameboardCabinetBaseFrame")->transform;
    // The layers over the frame, its highlights, draw the same picture as the frame.
    const auto pictures = [&] {
        // A set folds equal names together, so a result with one name proves that every layer
        // draws the same picture.
        std::set<std::string> names;
        for (const Ref<SpriteRenderer>& layer : cabinet->sceneObject->GetComponentsInChildren<SpriteRenderer>())
            names.insert(layer->sprite->name);
        return names;
    };
    Manager().onCasinoInfoChanged.Invoke("ZozEvoza", nullptr, nullptr, true);
    EXPECT_EQ(cabinet->LocalPosition(), Vector3(0, -1.2f, 0));
    EXPECT_EQ(cabinet->LocalScale(), Vector3(0.8f, 1.1f, 0));
    EXPECT_EQ(pictures(), std::set<std::string>{"cabinet_desert"});
    EXPECT_FALSE(Registered("GameboardCabinetOuterGlow")->IsActive());
    EXPECT_EQ(Services::Prefs().GetString("CurrentCasinoName"), "ZozEvoza");

    Manager().onCasinoInfoChanged.Invoke("VoreDadozi", nullptr, nullptr, true);
    EXPECT_EQ(cabinet->LocalScale(), Vector3(1));
    EXPECT_EQ(pictures(), std::set<std::string>{"cabinet_neon"});
    EXPECT_TRUE(Registered("GameboardCabinetOuterGlow")->IsActive());
}

// Both results are queued before any time passes. The first one ends the level, and the one behind
// it must be dropped.
TEST_F(HubTest, TheLevelModeHidesTheSlotDisplayAndTakesOnlyTheFirstResult) {
    EXPECT_TRUE(Manager().IsBrisquayMode());
    Manager().onGameModeChanged.Invoke(SceneEvents::GameMode::Traditional, "Traditional");
    EXPECT_FALSE(Holds("shown BetButton"));

    std::vector<std::string> results;
    Manager().onGameboardLevelsResultEnd.Add(Owner::Forever(),
                                             [&](const std::string& result) { results.push_back(result); });
    Manager().AddToGameboardLevelsQueue("Defeat");
    Manager().AddToGameboardLevelsQueue("Victory");
    Run("wait 0.5");
    EXPECT_EQ(results, (std::vector<std::string>{"Defeat"}));

    Manager().onGameModeChanged.Invoke(SceneEvents::GameMode::Brisquay, "Brisquay");
    EXPECT_TRUE(Holds("shown BetButton"));
}

// An object counts as free once it is inactive, so switching it off is how a test gives it back to
// its pool.
TEST_F(HubTest, APoolReusesFreeObjectsBeforeItGrows) {
    using Spawner = UniversalObjectPoolingSpawner;
    Spawner& pools = *Spawner::Instance();
    const Ref<Template> source = Assets::Load<Template>("Badge");
    pools.InitializePool({.tag = "Growing", .templateObject = source, .size = 2});
    pools.InitializePool(
        {.tag = "Fixed", .templateObject = source, .size = 1, .expandMode = Spawner::PoolExpandMode::FixedSize});
    pools.InitializePool({.tag = "Slow", .templateObject = source, .cooldownSeconds = 0.5f});
    const auto take = [&](const std::string& tag) { return pools.SpawnFromPool(tag, Vector3(0)); };

    const Ref<SceneObject> held = take("Growing"), returned = take("Growing");
    returned->SetActive(false);
    // The pool of 2 is full but for the returned object, so that one must come back. The next take
    // finds none free and grows the pool to 3.
    EXPECT_EQ(take("Growing"), returned);
    EXPECT_TRUE(take("Growing"));
    // The pool's objects share one parent, so its child count shows the true size: the reuse added
    // nothing.
    EXPECT_EQ(held->transform->Parent()->ChildCount(), 3);
    const std::vector<Spawner::Usage> usages = pools.Usages();
    const auto usage = std::ranges::find(usages, std::string("Growing"), &Spawner::Usage::tag);
    EXPECT_EQ(std::tuple(usage->size, usage->busy, usage->peakBusy), std::tuple(3, 3, 3));

    // What goes on a canvas is taken inactive and switched on once placed: the take that makes the pool grow counts.
    pools.InitializePool({.tag = "Placed", .templateObject = source, .size = 1});
    for (int taken = 1; taken <= 2; ++taken) {
        const Ref<SceneObject> placed = pools.SpawnFromPool("Placed", Vector3(0), {1, 0, 0, 0}, false);
        // The list is kept in a variable because the iterator found in it has to stay valid for
        // the check below.
        const std::vector<Spawner::Usage> now = pools.Usages();
        const auto placing = std::ranges::find(now, std::string("Placed"), &Spawner::Usage::tag);
        EXPECT_EQ(std::tuple(placing->size, placing->peakBusy), std::tuple(taken, taken));
        placed->SetActive(true);
    }

    // The peak holds while objects are given back, and rises only once more are busy at once than ever before.
    pools.InitializePool({.tag = "Peak", .templateObject = source, .size = 4});
    const auto peakOf = [&] {
        const std::vector<Spawner::Usage> now = pools.Usages();
        return std::ranges::find(now, std::string("Peak"), &Spawner::Usage::tag)->peakBusy;
    };
    std::vector<Ref<SceneObject>> taken;
    // Traced by busy objects: three taken gives a peak of 3, and two given back leaves 1; one more
    // makes 2, with the peak still 3; two more makes 4, and the peak rises to 4.
    for (const auto& [takes, gives, peak] : {std::tuple(3, 2, 3), std::tuple(1, 0, 3), std::tuple(2, 0, 4)}) {
        for (int each = 0; each < takes; ++each)
            taken.push_back(take("Peak"));
        EXPECT_EQ(peakOf(), peak) << takes;
        for (int each = 0; each < gives; ++each) {
            taken.back()->SetActive(false);
            taken.pop_back();
        }
    }

    // Both pools refuse a second take, for different reasons: one may not grow past its single
    // object, the other is within its 0.5 s cooldown, which the 0.6 s wait outlasts.
    for (const char* tag : {"Fixed", "Slow"}) {
        EXPECT_TRUE(take(tag)) << tag;
        EXPECT_FALSE(take(tag)) << tag;
    }
    Run("wait 0.6");
    EXPECT_TRUE(take("Slow"));
}

// The tutorial stops the clock at once and must have it running again within 3.5 s.
TEST_F(HubTest, TheShieldTutorialDoesNotLeaveTheClockStopped) {
    Manager().StartShieldProtectionTutorial(Registered("GameboardCabinetBaseFrame"));
    EXPECT_EQ(Time::Scale(), 0);
    Run("wait 3.5");
    EXPECT_EQ(Time::Scale(), 1);
}

TEST_F(HubTest, AShieldLessonThatWaitsBehindAnotherGivesTheClockBackMeanwhile) {
    // The lesson in front may wait for the board to come to rest, which needs the clock.
    Game::Tutorials::GameplayTutorialsDatabase& lessons = *Manager().gameplayTutorialsDatabase;
    // Marks another lesson as under way, so the shield lesson has to wait in the pending list.
    lessons.IsProcessingQueue = true;
    Manager().StartShieldProtectionTutorial(Registered("GameboardCabinetBaseFrame"));
    EXPECT_EQ(Time::Scale(), 0);
    Run("wait 3.5");
    EXPECT_EQ(Time::Scale(), 1);
    // An assertion that ends the test is needed here, because reading the front of an empty list
    // is undefined.
    ASSERT_EQ(lessons.pendingTutorials.size(), 1u);
    EXPECT_EQ(lessons.pendingTutorials.front().eventName, "FTUE-Shield-Currency");
    // The pretended lesson would not finish by itself, so the test clears the queue and the flag
    // it set.
    lessons.pendingTutorials.clear();
    lessons.IsProcessingQueue = false;
}

// A player's name is outside text, so it must not be able to open a markup tag in the label.
TEST_F(HubTest, ADialogueNamesThePlayerSafelyAndCompletesOnce) {
    int completions = 0;
    Manager().onModalSequenceCompleted.Add(Owner::Forever(), [&] { ++completions; });
    PlayerAccountData::Instance().Name = "<b>Ada #42";
    const Ref<SceneObject> object =
        Instantiate(Assets::Load<Template>("ModalDialogBubble"), Manager().GameCanvas()->transform);
    const Ref<ModalDialogBubbleController> bubble = object->GetComponent<ModalDialogBubbleController>();
    bubble->ScaleLerpWithPunch();
    bubble->SetTexts({"Hello <username>", "Good luck!"});
    // The name's opening bracket becomes <lt>, the part from the space on is dropped, and a full
    // stop closes the line.
    EXPECT_EQ(bubble->textLabel->Text(), "Hello <lt>b>Ada.");

    // One tap for each of the two texts. The button must be off again right after a text begins,
    // and 0.6 s is enough for it to accept the tap.
    for (int taps = 0; taps < 2; ++taps) {
        EXPECT_FALSE(bubble->confirmButton->interactable);
        Run("wait 0.6");
        Run("tap 270 480");
    }
    // The dialogue has already been tapped through, so this late signal must not complete it a
    // second time.
    Manager().autoProgressModalSequence.Invoke();
    Run("wait 1");
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(object->IsActive());
}

TEST_F(HubTest, ATilePictureComesFromTheIconsWhateverTheCaseOfItsName) {
    using Color = IconRetrieverFromGameManager::IconColor;
    for (const auto& [color, sprite] :
         {std::pair{Color::red, "gem_red"}, {Color::marshmallowHP2, "tile_marshmallow_double"}}) {
        const Ref<SceneObject> tile = SceneObject::Create("Tile");
        // The renderer goes on first, as it is what receives the picture; the short wait lets the
        // icon component fill it in.
        tile->AddComponent<SpriteRenderer>();
        tile->AddComponent<IconRetrieverFromGameManager>()->selectedColor = color;
        Run("wait 0.1");
        EXPECT_EQ(tile->GetComponent<SpriteRenderer>()->sprite->name, sprite);
    }
}

// The first summary, with nothing held, gives the baseline; the second must replace its line about
// no blockers with the lock and the stopped clock.
TEST_F(HubTest, TheSummaryNamesWhatHoldsTheBoard) {
    EXPECT_TRUE(Contains(Manager().GetGameSceneSummary(), "Input Blockers:\nNo Input Blockers Active"));

    SetBusy(true);
    Time::SetScale(0);
    const std::string summary = Manager().GetGameSceneSummary();
    // The summary was taken as text while the clock stood still, so the clock can run again before
    // the checks.
    Time::SetScale(1);
    EXPECT_TRUE(Contains(summary, "- inputLocked (GameplayAction)")) << summary;
    EXPECT_TRUE(Contains(summary, "- Time Scale: 0")) << summary;
    EXPECT_FALSE(Contains(summary, "No Input Blockers Active")) << summary;
}

// Runs once with all three parts and once with the last one null. The null must not stop the
// others from fading.
TEST_F(HubTest, ADialogueFadesItsPartsInOneAfterTheOther) {
    for (const bool lastIsMissing : {false, true}) {
        const Ref<SceneObject> bubble = SceneObject::CreateRect("Bubble");
        // The bubble stays off until its parts are listed, so that switching it on finds them and
        // makes them transparent.
        bubble->SetActive(false);
        std::vector<Ref<Graphic>> parts;
        for (const char* name : {"Button", "Portrait", "Arrow"})
            parts.push_back(SceneObject::CreateRect(name, bubble->transform)->AddComponent<Image>());
        const auto fader = bubble->AddComponent<DialogueFadeInListener>();
        fader->graphicsToFadeIn = parts;
        // Only the fader's own list loses the part; the test's list still holds it.
        if (lastIsMissing)
            fader->graphicsToFadeIn.back() = nullptr;
        int completions = 0;
        fader->onAllElementsFaded.Add(fader, [&] { ++completions; });
        bubble->SetActive(true);
        EXPECT_EQ(parts[0]->color.a, 0);

        bubble->AddComponent<TypewriterEffectBQY>()->StartTypewriterEffect("Welcome!");
        // They start 0.1, 0.2 and 0.3 s after the text, and take 0.5 s each.
        Run("wait 0.27");
        EXPECT_GT(parts[1]->color.a, 0) << lastIsMissing;
        if (!lastIsMissing)
            EXPECT_EQ(parts[2]->color.a, 0);
        Run("wait 0.6");
        EXPECT_EQ(parts[1]->color.a, 1) << lastIsMissing;
        // Without its last part, no fade is the last one.
        EXPECT_EQ(completions, lastIsMissing ? 0 : 1);
        // Removes this round's bubble before the next round builds its own.
        DestroyImmediate(bubble);
    }
}

// Switching the object off and on from within its own enabling would trigger the variant again. A
// second run would add the offset twice and give a height of 4 instead of 2.
TEST_F(HubTest, AVariantThatReEnablesItsObjectRunsOnceForEachShowing) {
    const Ref<SceneObject> object = SceneObject::Create("Varied");
    // The object is off while the variant is set up, so that enabling it later is the first time
    // the settings apply.
    object->SetActive(false);
    const Ref<VariantController> variants = object->AddComponent<VariantController>();
    variants->executionTime = VariantController::ExecutionTime::OnEnable;
    variants->reEnableGameObject = true;
    variants->variantSettings = {{VariantController::GameplayVariant::NoObjectives,
                                  {VariantController::VariantType::WorldPositionOffset},
                                  {0, 2, 0}}};
    object->SetActive(true);
    EXPECT_EQ(object->transform->Position().y, 2);
}

} // namespace
