#pragma once

#include "game/core/gameplay_forward.h"
#include "game/core/prelude.h"

#include <variant>

namespace Velvorn::Game::Common {

ENUM(ZevodSourceType, Player, Auto, Cascade, MiniGame, BoostExplodedByBoost, PlayerInputBoostExplosion);

/// A handful of named values, in the order they were added. Adding makes a new one.
class ContextData {
public:
    using Value = std::variant<bool, int, float, std::string>;
    using Entry = std::pair<std::string, Value>;

    static const ContextData Empty;

    [[nodiscard]] ContextData Add(std::string key, Value value) const;
    /// Nothing when the key is absent or holds another type.
    template <class T>
    std::optional<T> TryGet(std::string_view key) const {
        const T* value = std::get_if<T>(Find(key));
        return value ? std::optional(*value) : std::nullopt;
    }
    template <class T>
    T Get(std::string_view key, T defaultValue = {}) const {
        return TryGet<T>(key).value_or(defaultValue);
    }
    const std::vector<Entry>& GetAllEntries() const { return _data; }
    bool operator==(const ContextData& other) const { return _data == other._data; }
    /// Of the keys, in order.
    int GetHashCode() const;
    static std::string TextOf(const Value& value);

    // Stored as texts, so every value comes back as one.
    FIELDS(_keys, _values)
    void BeforeWrite();
    void AfterRead();

private:
    const Value* Find(std::string_view key) const;

    std::vector<Entry> _data;
    std::vector<std::string> _keys;
    std::vector<std::string> _values;
};

/// Who caused a match, an explosion or a payout, with what the chain of causes has noted on the way.
class ZevodSource {
public:
    static const ZevodSource Player, Auto, Cascade, MiniGame, BoostExplodedByBoost, PlayerInputBoostExplosion;

    ZevodSource(ZevodSourceType type = ZevodSourceType::Player, ContextData context = {})
        : _type(type), _context(std::move(context)) {}

    ZevodSourceType Type() const { return _type; }
    bool IsPlayerOrAuto() const { return _type == ZevodSourceType::Player || _type == ZevodSourceType::Auto; }
    bool HasContext() const { return !_context.GetAllEntries().empty(); }
    const ContextData& Context() const { return _context; }
    /// The context takes no part.
    bool operator==(const ZevodSource& other) const { return _type == other._type; }
    bool IsSameWithContext(const ZevodSource& other) const {
        return _type == other._type && _context == other._context;
    }

    [[nodiscard]] ZevodSource WithContext(std::string key, ContextData::Value value) const;
    [[nodiscard]] ZevodSource WithContext(const std::vector<ContextData::Entry>& pairs) const;
    [[nodiscard]] ZevodSource WithCombo(std::string comboType) const;
    [[nodiscard]] ZevodSource WithChainDepth(int depth) const;
    [[nodiscard]] ZevodSource WithOriginalPlayer() const;
    std::optional<std::string> GetCombo() const;
    int GetChainDepth() const;
    bool WasOriginallyPlayer() const;
    template <class T>
    T GetContext(std::string_view key, T defaultValue = {}) const {
        return _context.Get<T>(key, std::move(defaultValue));
    }
    template <class T>
    std::optional<T> TryGetContext(std::string_view key) const {
        return _context.TryGet<T>(key);
    }

    std::string ToString() const;
    std::string_view GetZevodSourceEmoji() const;
    std::string CreateSummaryLog(std::string_view label) const;
    void LogSummary(std::string_view label) const;

    FIELDS(_type, _context)

private:
    ZevodSourceType _type;
    ContextData _context;
};

} // namespace Velvorn::Game::Common
