#pragma once

#include "game/board/board_enums.h"
#include "game/hub/game_manager.h"
#include "game/tutorials/staging_actions.h"

namespace Tarv {

// Steps that change the game rather than its looks: input, tiles, moves, account flags, minigames, and which
// tutorial event comes next.

/// Locks or frees the player's input; one entry of the list applies, the first by priority.
class ModifyPlayerInput : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, InputTypesToModify)

public:
    NESTED_ENUM(InputType, DisableWorldSpace = 0, DisableUISpace = 1, EnableAll = 2, EnableUISpace = 3,
                EnableWorldSpace = 4);

    void ExecuteImmediate() override;
    std::vector<InputType> InputTypesToModify;
};

/// Gives every gem of the board beside the `staged` cells that completes a match there another colour, the first of
/// the level's that makes no match, so that no line stands that the board never takes. The staged cells stay as they
/// are.
void RecolourMatchesBeside(Velvorn::Game::Common::GameBoard& board, std::span<const Vector2Int> staged);

/// Lays the lesson's tiles where it asks; the board's gems beside them then make no match with them.
class SpawnTilesAtCoordinatesAction : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, TilesToSpawn)

public:
    NESTED_ENUM(TileType, NormalCandy = 0, VavuzBomb = 1, VavuzLineBomb = 2, VavuzColorEliminator = 3, VavuzApache = 4);
    struct TileSpawnData {
        FIELDS(Coordinates, Type, TileColor)

        Vector2Int Coordinates{};
        TileType Type = TileType::NormalCandy;
        Velvorn::Game::Common::CandyColor TileColor = Velvorn::Game::Common::CandyColor::Blue;
    };

    void ExecuteImmediate() override;
    std::vector<TileSpawnData> TilesToSpawn;
};

class SpawnSpecialTileAction : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, Coordinates, TileType)

public:
    NESTED_ENUM(SpecialTileType, VavuzBomb = 0, VavuzLineBomb = 1, VavuzColorEliminator = 2, VavuzApache = 3);

    void ExecuteImmediate() override;
    Vector2Int Coordinates{};
    SpecialTileType TileType = SpecialTileType::VavuzBomb;
};

class ReplaceTileBasedOnPlayerAccountLevel : public GameplayTutorialAction {
public:
    void ExecuteImmediate() override;
};

/// The automatch button cancels automatic matching until the match button is hidden by name.
class TurnOffAutomatch : public GameplayTutorialAction {
public:
    void ExecuteImmediate() override;
};

/// Brings the player's moves up to 28.
class GivePlayerMovesCurrency : public GameplayTutorialAction {
public:
    static constexpr int64_t MovesAfterBet = 28;
    void ExecuteImmediate() override;
};

/// Steps a bet of 1 up, as a tap on BET does: the lesson's tap on BET comes before the Moves that a higher bet asks
/// for, which can only raise it once they have landed.
class StepUpBetMultiplierAction : public GameplayTutorialAction {
public:
    void ExecuteImmediate() override;
};

class AddPlayerMovesCurrency : public GameplayTutorialAction {
public:
    void ExecuteImmediate() override;
};

class AddPlayerCoinsCurrency : public GameplayTutorialAction {
public:
    static constexpr int64_t Coins = 1000;
    void ExecuteImmediate() override;
};

/// Sets an account flag, which the account saves to the cloud.
class SavePropertyToCloudSaveAction : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, PropertyName)

public:
    void ExecuteImmediate() override;
    std::string PropertyName;
};

class ResetCloudProperty : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, PropertyName)

public:
    void ExecuteImmediate() override;
    std::string PropertyName;
};

/// The minigame that the next bonus payout forces.
class SetForceMinigamesAction : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, minigameType)

public:
    void ExecuteImmediate() override;
    GameManagerVavuzZevod3::ForceMinigames minigameType = GameManagerVavuzZevod3::ForceMinigames::none;
};

class ForceCardMiniGame : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, _shouldForceCardMinigame)

public:
    void ExecuteImmediate() override;

private:
    bool _shouldForceCardMinigame = false;
};

class SetEditOriginalDatabase : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, _editOriginalDatabase)

public:
    void ExecuteImmediate() override;

private:
    bool _editOriginalDatabase = false;
};

class StartObjectivesAction : public GameplayTutorialAction {
public:
    void ExecuteImmediate() override;
};

/// Starts another tutorial event; a gameplay rule may choose an alternate one.
class GoToNextStepAction : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, _nextCategory, _nextStep, checkGameplayRule, gameplayRuleKey,
                   expectedValueType, expectedBoolValue, expectedIntValue, expectedStringValue, alternateCategory,
                   alternateStep)

public:
    NESTED_ENUM(GameplayRuleValueType, Boolean = 0, Integer = 1, String = 2);

    void ExecuteImmediate() override;
    bool DoesGameplayRuleZevod() const;

    bool checkGameplayRule = false;
    std::string gameplayRuleKey;
    GameplayRuleValueType expectedValueType = GameplayRuleValueType::Boolean;
    bool expectedBoolValue = true;
    int expectedIntValue = 1;
    std::string expectedStringValue;
    std::string alternateCategory;
    std::string alternateStep;

private:
    std::string _nextCategory;
    std::string _nextStep;
};

} // namespace Tarv
