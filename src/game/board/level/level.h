#pragma once

#include "game/board/board_enums.h"

namespace Velvorn::Game::Common {

/// What a level puts into one cell. This base is an empty, playable cell.
struct LevelTile {
    virtual ~LevelTile() = default;
    /// The `type` of a `LevelTileOf`, as a number; -1 for a class without one.
    virtual int TypeNumber() const { return -1; }
    FIELDS(elementType)

    ElementType elementType = ElementType::None;
};

/// Final, as `HoleTile` is: the board asks each cell what kind of record it holds many times a frame, and a cast to a
/// final class compares one pointer.
template <class Kind>
struct LevelTileOf final : LevelTile {
    LevelTileOf(Kind type = {}) : type(type) {}
    int TypeNumber() const override { return static_cast<int>(type); }
    DERIVED_FIELDS(LevelTile, type)

    Kind type;
};

using CandyTile = LevelTileOf<CandyType>;
using SpecialCandyTile = LevelTileOf<SpecialCandyType>;
using SpecialBlockTile = LevelTileOf<SpecialBlockType>;
using CollectableTile = LevelTileOf<CollectableType>;
/// No tile and no background, ever. Holes shape the board.
struct HoleTile final : LevelTile {};

} // namespace Velvorn::Game::Common

/// A level's tiles are written by `Level`'s record, and a board's record at every save: the text of a tile that no
/// other record holds is its class's and fields' alone, so the text of each class and its fields' values is written
/// once a thread and kept. A tile held elsewhere too is written as any shared object is, with its id.
template <>
struct Engine::Codec<std::shared_ptr<Velvorn::Game::Common::LevelTile>> {
    using Tile = Velvorn::Game::Common::LevelTile;
    static void Read(std::shared_ptr<Tile>& value, const Json& json, JsonReader& reader);
    static Json Write(const std::shared_ptr<Tile>& value, JsonWriter& writer);
    static void Append(const std::shared_ptr<Tile>& value, JsonWriter& writer, std::string& text);
};

namespace Velvorn::Game::Common {

struct Goal {
    virtual ~Goal() = default;
    virtual bool IsComplete(const GameState& state) const = 0;
    virtual std::string ToString() const = 0;
};

struct ReachScoreGoal : Goal {
    bool IsComplete(const GameState& state) const override;
    std::string ToString() const override;
    FIELDS(score)

    int score = 0;
};

struct CollectCandyGoal : Goal {
    bool IsComplete(const GameState& state) const override;
    std::string ToString() const override;
    FIELDS(candyType, amount)

    CandyColor candyType{};
    int amount = 0;
};

struct CollectElementGoal : Goal {
    bool IsComplete(const GameState& state) const override;
    std::string ToString() const override;
    FIELDS(elementType, amount)

    ElementType elementType{};
    int amount = 0;
};

struct CollectSpecialBlockGoal : Goal {
    bool IsComplete(const GameState& state) const override;
    std::string ToString() const override;
    FIELDS(specialBlockType, amount)

    SpecialBlockType specialBlockType{};
    int amount = 0;
};

struct CollectCollectableGoal : Goal {
    bool IsComplete(const GameState& state) const override;
    std::string ToString() const override;
    FIELDS(collectableType, amount)

    CollectableType collectableType{};
    int amount = 0;
};

struct DestroyAllChocolateGoal : Goal {
    bool IsComplete(const GameState&) const override { return completed; }
    std::string ToString() const override { return "Destroy all chocolate"; }
    FIELDS(completed)

    /// Set by the goal's widget.
    bool completed = false;
};

using GoalList = std::vector<std::shared_ptr<Goal>>;

ENUM(AwardedSpecialCandyType, Striped, Wrapped);

/// The text of a file below content/levels, by an address such as "Levels/12".
std::optional<std::string> ReadTextResource(std::string_view address);

/// How a board starts. While it is played, the board keeps `tiles` in step with its cells.
struct Level {
    /// The id of the endless slot board.
    static constexpr int EndlessId = 9999;

    /// Reads a level file's text. Throws if it is malformed, or fails `Validate`.
    static std::shared_ptr<Level> Parse(std::string_view text);
    /// The same for the file at "Levels/<number>", which must exist.
    static std::shared_ptr<Level> Load(int number);
    /// Throws unless a whole board can be built from it.
    void Validate() const;
    int GetLevelSaveIndex() const { return id % 10000; }

    FIELDS(id, width, height, tiles, limitType, limit, goals, availableColors, score1, score2, score3,
           awardSpecialCandies, awardedSpecialCandyType, collectableChance, availableBoosters)

    int id = 0;
    int width = 0;
    int height = 0;
    /// Row by row from the top.
    std::vector<std::shared_ptr<LevelTile>> tiles;
    LimitType limitType = LimitType::Moves;
    int limit = 0;
    GoalList goals;
    std::vector<CandyColor> availableColors;
    int score1 = 0;
    int score2 = 0;
    int score3 = 0;
    bool awardSpecialCandies = false;
    AwardedSpecialCandyType awardedSpecialCandyType{};
    int collectableChance = 0;
    OrderedMap<BoosterType, bool> availableBoosters;
};

} // namespace Velvorn::Game::Common
