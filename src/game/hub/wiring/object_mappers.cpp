// Scripts that hand an object to the manager, the board or the score keeper, or choose between objects.

#include "engine/render/sprite_renderer.h"
#include "game/board/game_board.h"
#include "game/hub/wiring/scene_link.h"
#include "game/slots/vavuz_score_keeper.h"

using namespace SceneLink;
using ArtStyle = GameManagerVavuzZevod3::ArtStyle;

/// Puts its object into one of the manager's named slots.
class MapperGameSceneGameObject : public Component {
    FIELDS(key)

public:
    void Awake() override {
        if (Manager())
            Manager()->MapGameSceneGameObject(key, sceneObject);
    }

    std::string key;
};
REGISTER_COMPONENT(MapperGameSceneGameObject);

/// The same for several objects.
class MapperMultipleGameSceneObjects : public Component {
    FIELDS(mappings)

public:
    struct GameObjectMapping {
        FIELDS(key, object)

        std::string key;
        Ref<SceneObject> object;
    };

    void Start() override {
        for (const GameObjectMapping& mapping : mappings) {
            if (mapping.object && Manager())
                Manager()->MapGameSceneGameObject(mapping.key, mapping.object);
        }
    }

    std::vector<GameObjectMapping> mappings;
};
REGISTER_COMPONENT(MapperMultipleGameSceneObjects);

/// Keeps its objects in the manager's group of goal canvases.
class CanvasGoalGroupMapper : public Component {
    FIELDS(gameObjectsToAdd)

public:
    void Awake() override {
        for (const Ref<SceneObject>& object : gameObjectsToAdd) {
            if (object && Manager() && !Contains(Manager()->CanvasGoalGroup, object))
                Manager()->CanvasGoalGroup.push_back(object);
        }
    }

    void OnDestroy() override {
        if (Manager())
            RemoveIf(Manager()->CanvasGoalGroup,
                     [&](Ref<SceneObject> object) { return Contains(gameObjectsToAdd, object); });
    }

    std::vector<Ref<SceneObject>> gameObjectsToAdd;
};
REGISTER_COMPONENT(CanvasGoalGroupMapper);

/// Hands something over once the board and the score keeper have had time to start.
class DelayedMapper : public Component {
    FIELDS(delay)

public:
    void Start() override {
        CallAfter(delay, [this] {
            if (Manager() && Manager()->Board())
                HandOver(*Manager()->vavuzScoreKeeper, *Manager()->Board());
        });
    }

    float delay = 1;

protected:
    using GameBoard = Velvorn::Game::Common::GameBoard;
    virtual void HandOver(VavuzScoreKeeper& scoreKeeper, GameBoard& board) = 0;
};

/// Its object becomes the centre of the board, where bonus reels appear too.
class MakeThisTheCenterOftheVavuzBoard : public DelayedMapper {
    void HandOver(VavuzScoreKeeper& scoreKeeper, GameBoard& board) override {
        board.boardCenter = transform;
        scoreKeeper.bonusReelSpawnReferencePoint = sceneObject;
    }
};
REGISTER_COMPONENT(MakeThisTheCenterOftheVavuzBoard);

/// Gives the score keeper its skip button.
class Mapper8 : public DelayedMapper {
    DERIVED_FIELDS(DelayedMapper, target)

public:
    Ref<SceneObject> target;

private:
    void HandOver(VavuzScoreKeeper& scoreKeeper, GameBoard&) override { scoreKeeper._skipButton = target; }
};
REGISTER_COMPONENT(Mapper8);

/// Gives the score keeper the place of the running coin text.
class Mapper9 : public DelayedMapper {
    DERIVED_FIELDS(DelayedMapper, target)

public:
    Ref<SceneObject> target;

private:
    void HandOver(VavuzScoreKeeper& scoreKeeper, GameBoard& board) override {
        const Vector3 aboveEndlessBoard{0, 7, 0};
        if (board.levelID == Velvorn::Game::Common::Level::EndlessId)
            target->transform->SetPosition(aboveEndlessBoard);
        scoreKeeper._coinTextDooberDisplayPosition = target;
    }
};
REGISTER_COMPONENT(Mapper9);

/// Shows pairs of an object and a renderer that belong to the default art style.
class MapperArtStyle : public Component {
    FIELDS(defaultGameObjectArray, defaultSpriteRendererArray)

public:
    void Awake() override {
        if (!Manager() || Manager()->currentArtStyle != ArtStyle::Default)
            return;
        for (int index = 0; index < std::min(Count(defaultGameObjectArray), Count(defaultSpriteRendererArray));
             ++index) {
            if (defaultGameObjectArray[index] && defaultSpriteRendererArray[index]) {
                defaultGameObjectArray[index]->SetActive(true);
                defaultSpriteRendererArray[index]->SetEnabled(true);
            }
        }
    }

    std::vector<Ref<SceneObject>> defaultGameObjectArray;
    std::vector<Ref<SpriteRenderer>> defaultSpriteRendererArray;
};
REGISTER_COMPONENT(MapperArtStyle);

/// Picks the scene's background: the cartoon style's, or one of two at random.
class GameLevelDetector : public Component {
    FIELDS(VerticalImageBackgrounds, HorizontalImageBackgrounds, BackgroundsCartoon1)

public:
    void Start() override {
        if (Manager() && Manager()->currentArtStyle == ArtStyle::Cartoon1)
            SetActive(BackgroundsCartoon1, true);
        else if (VerticalImageBackgrounds && HorizontalImageBackgrounds)
            SetActive(Random::Value() > 0.5f ? VerticalImageBackgrounds : HorizontalImageBackgrounds, true);
    }

    Ref<SceneObject> VerticalImageBackgrounds, HorizontalImageBackgrounds, BackgroundsCartoon1;
};
REGISTER_COMPONENT(GameLevelDetector);

/// Hides its objects while a certain scene is loaded.
class SceneTransitionObjectsManager : public Component {
    FIELDS(sceneName, objectToDeactivate)

public:
    void Awake() override {
        Scenes::onLoaded.Add(this, [this](Ref<Scene> scene) { ShowIfScene(scene->name, false); });
        Scenes::onUnloaded.Add(this, [this](const std::string& name) { ShowIfScene(name, true); });
    }

    std::string sceneName;
    std::vector<Ref<SceneObject>> objectToDeactivate;

private:
    void ShowIfScene(const std::string& name, bool shown) {
        if (name != sceneName)
            return;
        for (const Ref<SceneObject>& object : objectToDeactivate)
            SetActive(object, shown);
    }
};
REGISTER_COMPONENT(SceneTransitionObjectsManager);

// Components that only mark an object.
#define MARKER(Name)                                                                                                   \
    class Name : public Component {};                                                                                  \
    REGISTER_COMPONENT(Name)

MARKER(AddOneToHomeSceneForTransitionPurposes);
MARKER(AddToCameraSceneManagerLevelGameObjects);
MARKER(BuildingSceneCameraMapper);
MARKER(ButtonMapperCameraScenesManager);
MARKER(GameplayBuildingSceneTransitionManagerMapper);
MARKER(GameSceneCameraMapper);
MARKER(ImageChangerListenerDebug);
MARKER(InvokeShowNextPopup);
MARKER(IsGameSceneActiveEnabler);
MARKER(LevelSceneCameraMapper);
MARKER(Mapper7);
MARKER(MapperGameboardLevelsMainMenuBackground);
MARKER(NoMovesPopupInvoker);
MARKER(PopupPrefabController);
MARKER(TransitionToBuildingScene);
