#pragma once

#include "game/core/asset_singleton.h"
#include "game/core/dynamic_data.h"

#include <map>

namespace Tarv {

/// An ordered list of elements with text keys. It is an element itself, so a list can poll its version.
class IStaticDatabase : public IDynamicData {
public:
    DynamicDataSource Source() const override { return DynamicDataSource::Database; }
    DataList Children() const override { return GetAllElements(); }

    // These two throw std::bad_cast, with nothing changed, for an element of another class.
    virtual void Add(const DataPointer& element) = 0;
    virtual void SetAll(const DataList& elements) = 0;

    virtual int Count() const = 0;
    /// Null outside the list.
    virtual DataPointer ElementAt(int index) const = 0;
    DataPointer Get(int index) const { return ElementAt(index); }
    DataList GetAllElements() const;
    std::vector<std::string> GetAllKeys() const;
    // -1 when it is not there.
    int IndexOf(std::string_view key) const;
    int IndexOf(const IDynamicData& element) const;

    /// Null when no `T` has that key.
    template <class T = IDynamicData>
    std::shared_ptr<T> TryFind(std::string_view key) const {
        return std::dynamic_pointer_cast<T>(Search(key, KeyCase::Exact, &Is<T>));
    }
    template <class T = IDynamicData>
    std::shared_ptr<T> TryFind_CaseInsensitive(std::string_view key) const {
        return std::dynamic_pointer_cast<T>(Search(key, KeyCase::Ignored, &Is<T>));
    }
    /// An asset database gives its default element for an empty or unknown key; one in memory gives null.
    template <class T = IDynamicData>
    std::shared_ptr<T> Find(std::string_view key) const {
        return std::dynamic_pointer_cast<T>(SearchOrFallBack(key, &Is<T>));
    }
    template <class T>
    bool IsElementType() const {
        return ElementType() == typeid(T);
    }

    /// The elements that a named query selects, and in `autoSet` one to select at once. By default: all, and none.
    virtual DataList Query(const std::string& query, const std::string& context, const std::string& autoSetQuery,
                           DataPointer& autoSet);
    DataList Query(const std::string& query, const std::string& context);
    virtual std::vector<std::string> GetAllQueryNames() const { return {}; }
    virtual std::vector<std::string> GetAllListStyleNames() const { return {"Default"}; }
    virtual void OnDatabaseRegistered() {}

    /// Each element's text, followed by a comma.
    std::string ToString() const override;

protected:
    enum class KeyCase { Exact, Ignored };
    using TypeTest = bool (*)(const IDynamicData&);

    DataPointer Search(std::string_view key, KeyCase keyCase, TypeTest isWanted) const;
    virtual DataPointer SearchOrFallBack(std::string_view key, TypeTest isWanted) const;
    virtual const std::type_info& ElementType() const = 0;

private:
    template <class T>
    static bool Is(const IDynamicData& element) {
        return dynamic_cast<const T*>(&element) != nullptr;
    }
};

/// What asset databases and those in memory share: the list, and look-ups that give its class of element.
template <class Element>
class TypedDatabase : public IStaticDatabase {
public:
    using ElementPointer = std::shared_ptr<Element>;
    using ElementList = std::vector<ElementPointer>;

    uint32_t DataVersion() const override { return dataVersion; }
    void IncrementVersion() { ++dataVersion; }

    void Add(const DataPointer& element) override { Elements.push_back(Cast(element)); }
    void SetAll(const DataList& elements) override { Elements = Mapped(elements, &Cast); }
    /// Leaves the version as it is.
    void ForceClear() { Elements.clear(); }

    int Count() const override { return Engine::Count(Elements); }
    DataPointer ElementAt(int index) const override { return Get(index); }
    ElementPointer Get(int index) const { return IsValidIndex(Elements, index) ? Elements[index] : nullptr; }
    ElementList& GetAll() { return Elements; }

    template <class T = Element>
    std::shared_ptr<T> TryFind(std::string_view key) const {
        return IStaticDatabase::TryFind<T>(key);
    }
    template <class T = Element>
    std::shared_ptr<T> TryFind_CaseInsensitive(std::string_view key) const {
        return IStaticDatabase::TryFind_CaseInsensitive<T>(key);
    }
    template <class T = Element>
    std::shared_ptr<T> Find(std::string_view key) const {
        return IStaticDatabase::Find<T>(key);
    }

    ElementList Elements;

protected:
    const std::type_info& ElementType() const override { return typeid(Element); }

    uint32_t dataVersion = 1;

private:
    static ElementPointer Cast(const DataPointer& element) {
        if (ElementPointer typed = std::dynamic_pointer_cast<Element>(element))
            return typed;
        throw std::bad_cast();
    }
};

/// A database that is filled while the game runs and handed to lists directly. No change raises its version: its owner
/// calls `IncrementVersion` when bound lists must refresh.
template <class Element>
class DynamicFloatingDatabase : public TypedDatabase<Element> {
public:
    std::string Key() const override { return ""; }
    void SetKey(std::string) override {}
    void SetDataVersion(uint32_t version) { this->dataVersion = version; }
};

/// A database that is a configuration asset. `T` is the derived class itself. database_json.h imports and exports it.
template <class T, class Element>
class ScriptableDatabaseBase : public CatalogAssetSingleton<T>, public TypedDatabase<Element> {
    FIELDS(key)

public:
    using typename TypedDatabase<Element>::ElementPointer;
    using typename TypedDatabase<Element>::ElementList;

    std::string Key() const override { return key; }
    void SetKey(std::string newKey) override { key = std::move(newKey); }

    void Add(const DataPointer& element) override {
        TypedDatabase<Element>::Add(element);
        this->IncrementVersion();
    }
    void SetAll(const DataList& elements) override {
        TypedDatabase<Element>::SetAll(elements);
        this->IncrementVersion();
    }
    void SetElements(ElementList elements) {
        this->Elements = std::move(elements);
        this->IncrementVersion();
    }
    /// Leaves the version as it is.
    void Remove(std::string_view elementKey) { RemoveFirst(this->Elements, this->TryFind(elementKey)); }

    /// The first element, or a blank one that is not added.
    virtual ElementPointer GetDefault() const {
        if (!this->Elements.empty())
            return this->Elements.front();
        if constexpr (std::is_default_constructible_v<Element>)
            return std::make_shared<Element>();
        return nullptr;
    }
    int64_t CalcSaveVersionHash() const { return this->DataVersion(); }

    /// Calls `Init` on every element that has one.
    void InitializeElements() {
        if constexpr (std::is_base_of_v<StaticParentElement, Element>) {
            for (const ElementPointer& element : this->Elements)
                element->Init();
        }
    }

    /// Its name in the registry; the class's own name unless content gives one.
    std::string key = SimpleTypeName(typeid(T));

protected:
    /// Runs once after loading, for a database that prepares indexes.
    virtual void InitAfterLoad() {}
    /// False for a database whose elements need the account; login then calls `InitializeElements`.
    virtual bool InitializesElementsOnLoad() const { return true; }

    void OnSingletonInitialize() override {
        if (InitializesElementsOnLoad())
            InitializeElements();
        InitAfterLoad();
    }

    DataPointer SearchOrFallBack(std::string_view elementKey, IStaticDatabase::TypeTest isWanted) const override {
        if (DataPointer found = elementKey.empty() ? nullptr : IStaticDatabase::SearchOrFallBack(elementKey, isWanted))
            return found;
        const DataPointer fallback = GetDefault();
        if (fallback && !isWanted(*fallback))
            throw std::bad_cast();
        return fallback;
    }
};

/// An asset database whose elements are authored, under "Elements".
template <class T, class Element>
class ScriptableDatabase : public ScriptableDatabaseBase<T, Element> {
public:
    using TypedDatabase<Element>::Elements;
    using ScriptableDatabaseBase<T, Element>::key;

    FIELDS(key, Elements)
};

/// An asset database that starts empty at every load.
template <class T, class Element>
class ScriptableDatabaseTransient : public ScriptableDatabaseBase<T, Element> {};

/// The databases that lists can name.
class DatabaseManager : public Singleton<DatabaseManager> {
public:
    /// A key that is taken keeps its first database.
    void RegisterDatabase(const std::string& key, Ref<IStaticDatabase> database);
    Ref<IStaticDatabase> Find(std::string_view key) const;
    bool Has(std::string_view key) const { return static_cast<bool>(Find(key)); }

private:
    std::map<std::string, Ref<IStaticDatabase>, std::less<>> globalDatabaseRegistry;
};

} // namespace Tarv
