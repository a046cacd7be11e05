/*
 * Holds the few non-template bodies of the bindable data types.
 */
#include "game/core/dynamic_data.h"

std::string Tarv::IDynamicData::ToString() const {
    // Dereferencing a polymorphic object gives its most derived class, not IDynamicData.
    return FullTypeName(typeid(*this));
}

void StaticParentElement::Init() {
    // The flag is set before OnInit runs, so a nested call does nothing.
    if (!std::exchange(hasInitialized, true))
        OnInit();
}

std::string DynamicDatabaseToken::ConvertToPackedString() const {
    return Empty() ? "" : Database + "|" + Key;
}

bool DynamicDatabaseToken::SetFromPackedString(std::string_view packed) {
    const std::vector<std::string> pieces = Split(packed, '|');
    if (pieces.size() < 2 || pieces[0].empty() || pieces[1].empty())
        return false;
    Database = pieces[0];
    Key = pieces[1];
    return true;
}
