#pragma once

#include "game/board/level/level.h"
#include "game/core/prelude.h"

namespace Engine {
class Camera;
class Image;
class Label;
} // namespace Engine

/// Shows a goal's icon, and registers its object under the icon's name so that fly-ins find where to land.
class ObjectiveIconMapper : public Component {
public:
    FIELDS(targetImage, mainCamera)

    Ref<Image> targetImage;
    /// The scene's main camera when unset.
    Ref<Camera> mainCamera;

    /// Takes the icon from the category of the scene's art style; the category given is not used.
    void SetIcon(const std::string& categoryName, const std::string& iconName);
    void RegisterWithGameManager(const std::string& registrationKey);
    /// The point of the board's plane under the icon, where fly-ins aim; the origin without a camera or an image.
    Vector3 GetWorldPositionFromUI();
    const Ref<Sprite>& CurrentSprite() const { return _currentSprite; }

private:
    Ref<Sprite> _currentSprite;
};

/// Makes a level goal from a goal's type name: a collectable, a gem colour or an overlay.
class GoalPrefabGoalMaker : public Component {
public:
    void CreateGoalFromString(const std::string& typeName, int amount);
    static Velvorn::Game::Common::CollectableType GetCollectableTypeFromString(const std::string& name);
    /// `ColorAgnostic` for a name that is no colour.
    static Velvorn::Game::Common::CandyColor GetCandyColorFromString(const std::string& name);
    static Velvorn::Game::Common::ElementType GetElementTypeFromString(const std::string& name);
    void CreateCollectableGoal(Velvorn::Game::Common::CollectableType type, int amount);
    void CreateCandyGoal(Velvorn::Game::Common::CandyColor color, int amount);
    void CreateElementTypeGoal(Velvorn::Game::Common::ElementType type, int amount);
    void RemoveGoal() {}
    void AddGoalToGameState(const std::shared_ptr<Velvorn::Game::Common::Goal>&) {}

    /// The goal made last.
    std::shared_ptr<Velvorn::Game::Common::Goal> _goal;
};

/// Writes a signed number with thousands separators.
class NumberFormatter : public Component {
public:
    FIELDS(numberText)

    Ref<Label> numberText;

    void UpdateText(int64_t number);
    /// "+1,234", "-56", "0".
    static std::string FormatNumber(int64_t number);
};
