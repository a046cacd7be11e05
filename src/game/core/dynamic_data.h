#pragma once

#include "game/core/singleton.h"

namespace Tarv {

ENUM(DynamicDataSource, Unknown, Floating, Database);

class IDynamicData;
using DataPointer = std::shared_ptr<IDynamicData>;
using DataList = std::vector<DataPointer>;

/// Something the interface can bind to. It never notifies anybody: its owner raises the version after each change,
/// and whoever shows it compares that with the version last shown.
class IDynamicData : public std::enable_shared_from_this<IDynamicData> {
public:
    virtual ~IDynamicData() = default;

    virtual DynamicDataSource Source() const { return DynamicDataSource::Floating; }
    virtual uint32_t DataVersion() const { return 1; }
    /// Names the element inside its database; empty for one that has no key.
    virtual std::string Key() const = 0;
    virtual void SetKey(std::string newKey) = 0;
    /// The context that analytics reports for it.
    virtual std::string MetricsKey() const { return Key(); }
    /// What a list bound to it shows.
    virtual DataList Children() const { return {}; }
    /// Chooses a list's item template; empty means the default one.
    virtual std::string Style() const { return ""; }
    virtual std::string ToString() const;
};

/// A shared pointer to an element. If none owns it (a database asset, a member), it must outlive the result.
template <std::derived_from<IDynamicData> T>
std::shared_ptr<T> Share(T& element) {
    return std::shared_ptr<T>(element.weak_from_this().lock(), &element);
}

template <class T>
DataList ToDataList(const std::vector<std::shared_ptr<T>>& elements) {
    return {elements.begin(), elements.end()};
}

/// An element whose content is fixed once it is built.
class IStaticElement : public IDynamicData {};

class StaticElementBase : public IStaticElement {
    FIELDS()
};

/// A record without a key, such as an award.
class StaticFloatingElement : public StaticElementBase {
public:
    std::string Key() const override { return ""; }
    void SetKey(std::string) override {}
};

/// A record without a key that holds items.
class StaticFloatingList : public StaticFloatingElement {
public:
    DataList Children() const override = 0;
};

/// A record that is made and dropped while the game runs, such as a leaderboard row.
class DynamicElementBase : public IDynamicData {
    FIELDS()
};

/// A singleton that the interface can bind to.
template <class T>
class SingletonVersionedData : public Singleton<T>, public IDynamicData {
public:
    uint32_t DataVersion() const override { return dataVersion; }
    std::string Key() const override { return key; }
    void SetKey(std::string newKey) override { key = std::move(newKey); }
    virtual void IncrementVersion() { ++dataVersion; }

private:
    uint32_t dataVersion = 0;
    std::string key;
};

} // namespace Tarv

/// A database entry that has children.
class StaticParentElement : public Tarv::StaticElementBase {
    FIELDS(key)

public:
    std::string Key() const override { return key; }
    void SetKey(std::string newKey) override { key = std::move(newKey); }
    Tarv::DataList Children() const override = 0;

    /// Runs `OnInit`, the first time only. A database calls it for its entries once it has loaded.
    void Init();

    std::string key;

protected:
    virtual void OnInit() {}

private:
    bool hasInitialized = false;
};

/// The base of most database entries.
class StaticChildElement : public StaticParentElement {
public:
    Tarv::DataList Children() const override { return {}; }
};

/// Names one element of one registered database.
struct DynamicDatabaseToken {
    FIELDS(Database, Key)

    bool Empty() const { return Database.empty() || Key.empty(); }
    /// "Database|Key", or nothing for an empty token.
    std::string ConvertToPackedString() const;
    /// False, with the token unchanged, unless the text has both parts.
    bool SetFromPackedString(std::string_view packed);

    std::string Database;
    std::string Key;
};
