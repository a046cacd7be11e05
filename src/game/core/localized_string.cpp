/*
 * Resolves string keys against one string table, for code and for labels. An empty key gives a
 * readable placeholder, and so does an English lookup that finds nothing.
 */
#include "game/core/localized_string.h"

#include "engine/data/strings.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"

namespace Tarv {

REGISTER_COMPONENT(LocalizedTextSetter);

std::string SerializableLocalizedString::GetLocalizedString(const Parameters& parameters) const {
    if (IsEmpty())
        return "[Empty Localized String]";
    std::string text = GetStringFromStringKey(StringKey);
    // Later pairs also see text that earlier values put in: "{a}" with a="{b}", then b="x", ends
    // as "x".
    for (const auto& [name, value] : parameters)
        text = Replace(text, "{" + name + "}", value);
    return text;
}

std::string SerializableLocalizedString::GetEnglishLocalizedString() const {
    if (!Contains(Strings::Languages(), Strings::English)) {
        Log::Warning("English locale not found.");
        return "English locale not available";
    }
    // A missing entry and an empty one both become "" here and share the placeholder below.
    const std::string text = Strings::Find(GetDefaultTableForSerialization(), StringKey, Strings::English).value_or("");
    return text.empty() ? "English translation not available" : text;
}

std::string SerializableLocalizedString::GetStringFromStringKey(std::string_view stringKey) {
    return Strings::Get(GetDefaultTableForSerialization(), stringKey);
}

bool SerializableLocalizedString::Exists(std::string_view stringKey, bool& notLoaded) {
    const std::string text = GetStringFromStringKey(stringKey);
    notLoaded = text.empty();
    // A missing key is recognised by the marker text within the result.
    return !notLoaded && !Contains(text, Strings::MissingEntryText);
}

void LocalizedTextSetter::ApplyLocalizedText() {
    // An empty key leaves the label's present text alone.
    if (const Ref<Label> label = GetComponent<Label>(); label && !localizedString.IsEmpty())
        label->SetText(localizedString.GetLocalizedString());
}

} // namespace Tarv
