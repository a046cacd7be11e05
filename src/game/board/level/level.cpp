/*
 * Reads levels from text, checks them, writes their tiles, and judges goals against what the
 * player has cleared. Load finds the text of a numbered level, Parse turns it into a Level, and
 * Validate must pass before the level is handed out, so board code can rely on its size, cells and
 * colours. Goals with an amount compare it with one count of GameState, whose Reset must have
 * filled the counts first. Writing tiles reuses finished texts, as a board repeats the same few
 * records many times.
 */
#include "game/board/level/level.h"

#include "engine/data/content.h"
#include "engine/data/serialise.h"
#include "game/board/level/game_state.h"

namespace Velvorn::Game::Common {
namespace {

/// Far beyond what a screen can show; it keeps a damaged file from asking for absurd amounts of memory.
constexpr int MaxSide = 64;
constexpr int MaxGoalAmount = 1'000'000;

// Callers build the message before the check runs, so it is formatted even for a level that
// passes. The text is copied into the exception, because the view ends with the call.
void Require(bool condition, std::string_view problem) {
    if (!condition)
        throw JsonError(std::string(problem));
}

template <NamedEnum Kind>
void RequireMember(Kind value, std::string_view what) {
    Require(Contains(EnumValues<Kind>(), value), Format("Unknown {0}: {1}", what, value));
}

// Each record has an element type to check, and four classes add a type of their own. Plain and
// hole records have nothing more.
void ValidateRecord(const LevelTile& record) {
    RequireMember(record.elementType, "element type");
    if (const auto* candy = dynamic_cast<const CandyTile*>(&record))
        RequireMember(candy->type, "candy type");
    if (const auto* special = dynamic_cast<const SpecialCandyTile*>(&record))
        RequireKnown(special->type);
    if (const auto* block = dynamic_cast<const SpecialBlockTile*>(&record))
        RequireMember(block->type, "special block type");
    if (const auto* collectable = dynamic_cast<const CollectableTile*>(&record))
        RequireMember(collectable->type, "collectable type");
}

template <class Kind>
bool HasCollected(const std::map<Kind, int>& counts, Kind kind, int amount) {
    // Throws std::out_of_range for a kind without an entry, which is the case for every kind
    // before GameState::Reset.
    return counts.at(kind) >= amount;
}

template <class Kind>
void ZeroEveryKind(std::map<Kind, int>& counts) {
    // Entries are made for every kind, even those the level does not use, so that later lookups
    // with at() succeed.
    counts.clear();
    for (const Kind kind : EnumValues<Kind>())
        counts[kind] = 0;
}

} // namespace

} // namespace Velvorn::Game::Common

using Velvorn::Game::Common::ElementType;
using Velvorn::Game::Common::LevelTile;

void Engine::Codec<std::shared_ptr<LevelTile>>::Read(std::shared_ptr<Tile>& value, const Json& json,
                                                     JsonReader& reader) {
    value = std::static_pointer_cast<Tile>(reader.ReadShared(json, KindOf<Tile, Tile>({})));
}

Engine::Json Engine::Codec<std::shared_ptr<LevelTile>>::Write(const std::shared_ptr<Tile>& value, JsonWriter& writer) {
    const Tile* tile = value.get();
    // The class is taken from the object, not from the pointer's type, so a CandyTile is written
    // as one. A null pointer becomes an empty Json value.
    return tile ? writer.WriteShared(value, KindOf<Tile, Tile>({}), typeid(*tile)) : Json();
}

void Engine::Codec<std::shared_ptr<LevelTile>>::Append(const std::shared_ptr<Tile>& value, JsonWriter& writer,
                                                       std::string& text) {
    const Tile* tile = value.get();
    if (!tile) {
        text += "null";
        return;
    }
    // The writer gives an id to an object held by more than the record and its own call.
    const std::type_info& type = typeid(*tile);
    // A shared tile must not come from the kept texts: its text carries an id that belongs to this
    // one object.
    if (value.use_count() > 1)
        return writer.AppendShared(value, KindOf<Tile, Tile>({}), type, text);

    // Everything that can change a tile's text must be part of this key. A new field in a tile
    // class has to be added here and to the comparison below, or tiles that differ in it would be
    // written alike.
    struct Written {
        const std::type_info* type; ///< Known by its address: another of the same class only writes its text again.
        JsonForm form;
        ElementType elementType;
        int typeNumber;
        std::string text;
    };
    // One list for each thread, so no lock is needed.
    thread_local std::vector<Written> written;
    const int typeNumber = tile->TypeNumber();
    for (const Written& each : written) {
        if (each.type == &type && each.form == writer.form && each.elementType == tile->elementType &&
            each.typeNumber == typeNumber) {
            text += each.text;
            return;
        }
    }
    // The caller's text may already hold other records. If it is 40 characters long and this tile
    // adds 30, the substr below keeps just those 30.
    const size_t start = text.size();
    writer.AppendShared(value, KindOf<Tile, Tile>({}), type, text);
    // A few dozen at most: the classes times the values their fields take on a board.
    if (written.size() >= 256)
        written.clear();
    written.push_back({&type, writer.form, tile->elementType, typeNumber, text.substr(start)});
}

namespace Velvorn::Game::Common {

// The base is registered as a kind of itself because a plain LevelTile is a valid record: an
// empty, playable cell.
REGISTER_KIND(LevelTile, LevelTile, "Velvorn.Game.Common.LevelTile");
REGISTER_KIND(LevelTile, CandyTile, "Velvorn.Game.Common.CandyTile");
REGISTER_KIND(LevelTile, SpecialCandyTile, "Velvorn.Game.Common.SpecialCandyTile");
REGISTER_KIND(LevelTile, SpecialBlockTile, "Velvorn.Game.Common.SpecialBlockTile");
REGISTER_KIND(LevelTile, CollectableTile, "Velvorn.Game.Common.CollectableTile");
REGISTER_KIND(LevelTile, HoleTile, "Velvorn.Game.Common.HoleTile");
REGISTER_KIND(Goal, ReachScoreGoal, "Velvorn.Game.Common.ReachScoreGoal");
REGISTER_KIND(Goal, CollectCandyGoal, "Velvorn.Game.Common.CollectCandyGoal");
REGISTER_KIND(Goal, CollectElementGoal, "Velvorn.Game.Common.CollectElementGoal");
REGISTER_KIND(Goal, CollectSpecialBlockGoal, "Velvorn.Game.Common.CollectSpecialBlockGoal");
REGISTER_KIND(Goal, CollectCollectableGoal, "Velvorn.Game.Common.CollectCollectableGoal");
REGISTER_KIND(Goal, DestroyAllChocolateGoal, "Velvorn.Game.Common.DestroyAllChocolateGoal");

void RequireKnown(SpecialCandyType type) {
    RequireMember(type, "special candy type");
}

std::optional<std::string> ReadTextResource(std::string_view address) {
    const std::optional<std::string> path = Content::Locate("levels", address);
    // The file is parsed and dumped again, so callers get the JSON's text in dumped form, whose
    // length and spacing may differ from the file's.
    return path ? std::optional(Content::ReadJson(*path).Dump()) : std::nullopt;
}

std::shared_ptr<Level> Level::Parse(std::string_view text) {
    const auto level = std::make_shared<Level>(FromJsonText<Level>(text, JsonForm::Tagged));
    level->Validate();
    return level;
}

std::shared_ptr<Level> Level::Load(int number) {
    const std::string address = Format("Levels/{0}", number);
    const std::optional<std::string> text = ReadTextResource(address);
    if (!text)
        throw ContentError(address + ": no such level");
    try {
        // The parser does not know which level it reads, so its error is rethrown with the address
        // in front.
        return Parse(*text);
    } catch (const JsonError& error) {
        throw ContentError(Format("{0}: {1}", address, error));
    }
}

void Level::Validate() const {
    // This check comes first because the next ones multiply the sides. With both at most 64, the
    // product is at most 4096 and cannot overflow.
    Require(width > 0 && height > 0 && width <= MaxSide && height <= MaxSide,
            Format("A board cannot be {0} by {1} cells", width, height));
    // Surplus cells are allowed and stay unchecked: a 9 by 9 board needs 81 records, and of 90 the
    // last 9 are ignored here. With fewer than 81, the span below would reach past the end.
    Require(Count(tiles) >= width * height, Format("{0} cells are listed, not {1}", tiles.size(), width * height));
    for (const auto& record : std::span(tiles).first(width * height)) {
        Require(record != nullptr, "A cell is null");
        ValidateRecord(*record);
    }
    // Relies on the order of the enum: the colours from Blue up to, but not including, None count
    // as gems.
    for (const CandyColor color : availableColors)
        Require(color >= CandyColor::Blue && color < CandyColor::None, Format("No gem has the colour {0}", color));
    for (const auto& goal : goals) {
        const auto* collect = dynamic_cast<const CollectCollectableGoal*>(goal.get());
        // A null goal is caught here because the cast of a null pointer gives null and the test of
        // the goal itself comes first. An amount of exactly 1,000,000 still passes.
        Require(goal && (!collect || collect->amount <= MaxGoalAmount), "A goal is null or out of all proportion");
    }
}

bool ReachScoreGoal::IsComplete(const GameState& state) const {
    // Reaching the target exactly is enough: 500 points complete a goal of 500.
    return state.score >= score;
}

std::string ReachScoreGoal::ToString() const {
    return Format("Reach {0} points", score);
}

bool CollectCandyGoal::IsComplete(const GameState& state) const {
    return HasCollected(state.collectedCandies, candyType, amount);
}

std::string CollectCandyGoal::ToString() const {
    return Format("Collect {0} {1}", amount, candyType);
}

bool CollectElementGoal::IsComplete(const GameState& state) const {
    return HasCollected(state.collectedElements, elementType, amount);
}

std::string CollectElementGoal::ToString() const {
    return Format("Collect {0} {1}", amount, elementType);
}

bool CollectSpecialBlockGoal::IsComplete(const GameState& state) const {
    return HasCollected(state.collectedSpecialBlocks, specialBlockType, amount);
}

std::string CollectSpecialBlockGoal::ToString() const {
    return Format("Collect {0} {1}", amount, specialBlockType);
}

bool CollectCollectableGoal::IsComplete(const GameState& state) const {
    return HasCollected(state.collectedCollectables, collectableType, amount);
}

std::string CollectCollectableGoal::ToString() const {
    return Format("Collect {0} {1}", amount, collectableType);
}

void GameState::Reset() {
    score = 0;
    ZeroEveryKind(collectedCandies);
    ZeroEveryKind(collectedElements);
    ZeroEveryKind(collectedSpecialBlocks);
    ZeroEveryKind(collectedCollectables);
    destroyedAllChocolates = false;
}

// The flag goes back together with the count, so the two do not contradict each other after a
// reset.
void GameState::ResetChocolate() {
    collectedSpecialBlocks[SpecialBlockType::Chocolate] = 0;
    destroyedAllChocolates = false;
}

void GameState::RemoveCandyColor(CandyColor color) {
    // Colours outside the range are refused before the map is touched, since the assignment below
    // would add an entry for any value.
    if (color < CandyColor::Blue || color >= CandyColor::ColorAgnostic)
        throw std::invalid_argument("Invalid candy color name: " + EnumName(color));
    collectedCandies[color] = 0;
}

} // namespace Velvorn::Game::Common
