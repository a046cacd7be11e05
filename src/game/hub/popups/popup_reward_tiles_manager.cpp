/*
 * Turns the scene's tile spawn events into queued popups that teach the player a new kind of tile.
 * One table ties each event to its texts, its icon and the account flag that records the meeting.
 * A spawn starts a routine that holds back while a bonus game, slot machines or queued minigames
 * are under way, then queues an entry and sets the flag. When the queue reaches the entry, a
 * second routine waits until the scene has no popup open, then fills and shows the panel.
 */
#include "engine/render/image.h"
#include "engine/text/label.h"
#include "game/account/player_account_data.h"
#include "game/board/game_board.h"
#include "game/hub/game_scene.h"
#include "game/hub/icons_database.h"
#include "game/hub/popups/popup_systems_manager.h"
#include "game/hub/popups/progress_panels.h"
#include "game/hub/wiring/scene_link.h"
#include "game/slots/vavuz_score_keeper.h"

using namespace SceneLink;

namespace {

// The key identifies the tile to the panel and serves as a second icon name, while displayName is
// what the player reads: the row "Syrup2" is shown as "Glaze" and noted under
// "syrup2TileEncountered".
struct TileKind {
    Event<> SceneEvents::* spawned;
    const char* key;
    const char* displayName;
    const char* encounteredFlag;
    const char* instruction;
    const char* iconName;
};

constexpr TileKind TileKinds[] = {
    {&SceneEvents::honeyTileElementSpawned, "Honey", "Slime", "honeyTileEncountered",
     "Make a match inside of it to destroy!", "honey-hi-res"},
    {&SceneEvents::syrup1TileElementSpawned, "Syrup1", "Syrup", "syrup1TileEncountered",
     "Make a match inside of it to destroy!", "syrup1"},
    {&SceneEvents::syrup2TileElementSpawned, "Syrup2", "Glaze", "syrup2TileEncountered",
     "Make a match twice inside of it to destroy!", "syrup2"},
    {&SceneEvents::chocolateTileElementSpawned, "Chocolate", "AI Robot", "chocolateTileEncountered",
     "Make a match next to AI Robot before it spreads!", "chocolate"},
    {&SceneEvents::marshmallowTileElementSpawned, "Marshmallow", "Box", "marshmallowTileEncountered",
     "Make a match next to the box to destroy it!", "marshmallow"},
    {&SceneEvents::iceTileElementSpawned, "Ice", "Lock", "iceTileEncountered", "Make a match with Lock to destroy it!",
     "ice-hi-res"},
};

// Without a board there is nothing to wait for, and the score keeper is not touched.
bool IsPayoutUnderWay() {
    const auto board = Manager()->Board();
    const Ref<VavuzScoreKeeper> scoreKeeper = Manager()->vavuzScoreKeeper;
    return board && (scoreKeeper->bonusGameInProgress() || scoreKeeper->areSlotMachinesInProgress ||
                     board->minigameQueueCount != 0);
}

Ref<Sprite> PictureOf(const TileKind& kind) {
    const Ref<IconsDatabase> icons = Manager()->iconsDatabase;
    const std::string category = IconsDatabase::GetArtStyleCategory();
    // Honey, for example, is looked up as "honey-hi-res" and, if that gives no sprite, as "Honey"
    // in the same category.
    const Ref<Sprite> preferred = icons->GetSprite(kind.iconName, category);
    return preferred ? preferred : icons->GetSprite(kind.key, category);
}

} // namespace

/// Introduces each kind of blocker and overlay to the player, once, when the scene announces its first appearance.
class PopupRewardTilesManager : public Listener {
    FIELDS(panel)

public:
    // The queue sorts the highest first, so at 400 a new tile comes before event milestones at 100
    // and award results at 50.
    static constexpr int OBJECTIVE_POPUP_PRIORITY = 400;

    void OnEnable() override {
        // The captured reference points into the constant table, so it stays valid for as long as
        // the listener does.
        for (const TileKind& kind : TileKinds)
            Listen(kind.spawned, [this, &kind] { StartRoutine(Introduce(kind)); });
    }

    Ref<NewTileUnlockedPanelAdaptor> panel;

private:
    Routine Introduce(TileKind kind) {
        Tarv::PlayerAccountData& account = Tarv::PlayerAccountData::Instance();
        while (!account.GetBool(kind.encounteredFlag) && IsPayoutUnderWay())
            co_await RealSeconds(1);
        // Several spawns of one kind can wait in the loop together. The first to get out sets the
        // flag below without waiting in between, so the others find it set and leave.
        if (account.GetBool(kind.encounteredFlag))
            co_return;

        PopupSystemsManager::Instance()->AddPopup({.popupName = "PopupTileUnlocked",
                                                   .header = "NEW TILE UNLOCKED!",
                                                   .description = kind.displayName,
                                                   .reward = kind.instruction,
                                                   .npcImage = PictureOf(kind),
                                                   .priority = OBJECTIVE_POPUP_PRIORITY,
                                                   .onShowAction = [self = Ref(this), kind] {
                                                       // The entry may still be queued when this component
                                                       // is gone; it then does nothing.
                                                       if (self)
                                                           self->StartRoutine(self->ShowWhenSceneFree(kind));
                                                   }});
        // Noted when the popup is queued rather than when it is seen, so that further spawns add
        // no second entry meanwhile.
        account.SetBool(kind.encounteredFlag, true);
    }

    /// A level's goals popup opens with the scene, before its tiles are met: the panel waits for it to close rather
    /// than stand under it. The queue shows nothing else meanwhile.
    Routine ShowWhenSceneFree(TileKind kind) {
        // The scene is fetched anew each frame, as it may go while the panel waits. With no scene
        // the loop ends and the panel is shown at once.
        while (const auto scene = Velvorn::Game::Scenes::GameScene::Instance()) {
            if (scene->GetPopupsCount() == 0)
                break;
            co_await NextFrame();
        }
        Show(panel, kind);
    }

    static void Show(Ref<NewTileUnlockedPanelAdaptor> panel, const TileKind& kind) {
        if (!panel)
            return;
        panel->tileImage->sprite = PictureOf(kind);
        panel->TileNameText->SetText(kind.displayName);
        panel->guideText->SetText(kind.instruction);
        panel->currentTileKey = kind.key;
        // Activated last, so that the panel appears with this tile's texts and not an earlier
        // one's.
        panel->sceneObject->SetActive(true);
    }
};

REGISTER_COMPONENT(PopupRewardTilesManager);
