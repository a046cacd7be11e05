#pragma once

#include "game/core/singleton.h"

namespace Tarv {

/// One member of any enumeration.
struct EnumMemberId {
    const std::type_info* type = nullptr;
    int value = 0;
};

/// A registry with one item for each declared member of any number of enumerations, found by member or by name.
/// The source file beside an enumeration declares its members:
///
///     AT_STARTUP(FeatureToggleManager::Declare<GameFeatureToggles>({{GameFeatureToggles::ChatToggle, {"Chat"}}}));
///
/// `TClass` supplies `static std::shared_ptr<TItem> CreateItem(const TAttribute&, EnumMemberId)`, and hides the three
/// `Get` functions below unless its items have the members `Name`, `EnumType` and `EnumValue`.
template <class TClass, class TItem, class TAttribute>
class EnumManagerBase : public Singleton<TClass> {
public:
    using Item = std::shared_ptr<TItem>;

    EnumManagerBase() { InitializeItems(); }

    template <NamedEnum E>
    static void Declare(std::initializer_list<std::pair<E, TAttribute>> attributes) {
        Enumeration enumeration{&typeid(E), EnumDeclaration(E{}), {}};
        for (const auto& [member, attribute] : attributes)
            enumeration.attributes.emplace(static_cast<int>(member), attribute);
        // Only an enumeration whose first member is marked counts as one of this registry's.
        const std::vector<EnumMember>& members = EnumMembers(enumeration.declaration);
        if (!members.empty() && enumeration.attributes.contains(static_cast<int>(members.front().value)))
            Enumerations().push_back(std::move(enumeration));
    }

    /// Null, after a warning, when it is not registered.
    template <NamedEnum E>
    Item GetItem(E member) const {
        const int value = static_cast<int>(member);
        if (const Item* item = enumToItemMap.TryGet({typeid(E).name(), value}))
            return *item;
        Log::Warning("{0} of type {1} and value {2} not registered.", ItemTypeName(), SimpleTypeName(typeid(E)), value);
        LogRegisteredItems();
        return nullptr;
    }
    Item GetItem(const std::string& name) const {
        if (const Item* item = items.TryGet(name))
            return *item;
        Log::Warning("{0} with name [{1}] not registered.", ItemTypeName(), name);
        LogRegisteredItems();
        return nullptr;
    }
    /// In the order of registration.
    std::vector<std::string> GetAllItemNames() const { return items.Keys(); }

    void RegisterItem(const Item& item) {
        if (!item)
            return Log::Error("Attempted to register a null item of type {0}.", ItemTypeName());
        const std::string name = TClass::GetItemName(*item);
        if (name.empty())
            return Log::Error("Attempted to register an item of type {0} with a null or empty name.", ItemTypeName());
        if (!items.try_emplace(name, item).second)
            return Log::Warning("{0} already registered: {1}", ItemTypeName(), name);
        if (const std::type_info* type = TClass::GetEnumType(*item))
            enumToItemMap[{type->name(), TClass::GetEnumValue(*item)}] = item;
    }

    /// One text of every declared member's attribute, without building the registry. Duplicates stay.
    static std::vector<std::string> GetEnumNamesWithAttribute(std::string TAttribute::* property) {
        std::vector<std::string> names;
        for (const Enumeration& enumeration : Enumerations()) {
            for (const auto& [value, attribute] : enumeration.attributes) {
                if (!(attribute.*property).empty())
                    names.push_back(attribute.*property);
            }
        }
        return names;
    }
    static std::vector<const std::type_info*> GetEnumTypesWithAttribute() {
        return Mapped(Enumerations(), &Enumeration::type);
    }

    static std::string GetItemName(const TItem& item) { return item.Name; }
    /// An item without one is found by name only.
    static const std::type_info* GetEnumType(const TItem& item) {
        if constexpr (requires { item.EnumType; })
            return item.EnumType;
        return nullptr;
    }
    static int GetEnumValue(const TItem& item) {
        if constexpr (requires { item.EnumValue; })
            return item.EnumValue;
        return 0;
    }

private:
    struct Enumeration {
        const std::type_info* type;
        std::string_view declaration;
        std::map<int, TAttribute> attributes;
    };

    static std::vector<Enumeration>& Enumerations() {
        static std::vector<Enumeration> declared;
        return declared;
    }
    static std::string ItemTypeName() { return SimpleTypeName(typeid(TItem)); }

    void InitializeItems() {
        for (const Enumeration& enumeration : Enumerations()) {
            for (const EnumMember& member : EnumMembers(enumeration.declaration)) {
                if (!enumeration.attributes.contains(static_cast<int>(member.value)))
                    Log::Warning("No attribute found for value: {0}", member.name);
            }
            for (const auto& [value, attribute] : enumeration.attributes)
                RegisterItem(TClass::CreateItem(attribute, {enumeration.type, value}));
        }
    }

    void LogRegisteredItems() const {
        Log::Info("Registered {0}s:", ItemTypeName());
        for (const auto& [name, item] : items) {
            const std::type_info* type = TClass::GetEnumType(*item);
            Log::Info("- Name: {0}, Enum Type: {1}, Enum Value: {2}", name, type ? FullTypeName(*type) : "",
                      TClass::GetEnumValue(*item));
        }
    }

    OrderedMap<std::string, Item> items;
    OrderedMap<std::pair<std::string_view, int>, Item> enumToItemMap; ///< By the enumeration's name and the value.
};

} // namespace Tarv
