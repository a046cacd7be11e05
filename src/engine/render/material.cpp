/*
 * Turns the uniform lines of a GLSL source into typed properties and keeps values for them that
 * can be compared cheaply. `Shader::LoadAsset` passes each source line to `ReadUniform`; a
 * material starts from the initial values found there, and `OnLoaded` then lays the file's own
 * values over them. Values lie in a vector sorted by the index of their name, and all blocks share
 * one table of names. Each change of a value takes a number from one shared counter, so an equal
 * revision can stand in for comparing the values.
 */
#include "engine/render/material.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <limits>
#include <sstream>
#include <unordered_map>

#include "engine/base/format.h"
#include "engine/data/content.h"
#include "engine/data/serialise.h"
#include "engine/render/texture.h"

namespace Engine {

REGISTER_ASSET(Material);

namespace {

std::string PathOf(std::string_view shaderName) {
    return Format("shaders/{0}.glsl", shaderName);
}

constexpr std::string_view PerRendererMark = "per renderer";
constexpr std::string_view ByKeywordMark = "// by keyword:";

struct Uniform {
    Shader::Property property;
    bool isPerRenderer = false;
};

/// Reads `uniform vec4 _Glow; // = 1 0.8 0 1`, `uniform float _Phase; // = 0, per renderer` and
/// `uniform int _Look; // by keyword: _PLAIN _BOLD`.
std::optional<Uniform> ReadUniform(const std::string& line) {
    static const std::map<std::string, Shader::Type> Types = {
        {"int", Shader::Type::Int},      {"float", Shader::Type::Float},  {"vec2", Shader::Type::Vector2},
        {"vec3", Shader::Type::Vector3}, {"vec4", Shader::Type::Vector4}, {"sampler2D", Shader::Type::Texture},
    };
    std::string keyword, type, name;
    std::istringstream(line) >> keyword >> type >> name;
    if (keyword != "uniform") {
        return std::nullopt;
    }
    // Reading a word stops at white space, so the semicolon must touch the name. `uniform float
    // _A, _B;` gives the name `_A,` and throws, which keeps a line to one declaration.
    if (!Types.contains(type) || !name.ends_with(';')) {
        throw std::invalid_argument("expected one int, float, vec2, vec3, vec4 or sampler2D in: " + line);
    }
    Uniform uniform{{name.substr(0, name.size() - 1), Types.at(type)}};
    // Without a comment `find` gives npos, and the smaller of that and the length yields an empty
    // text; `substr(npos)` would throw.
    std::string comment = line.substr(std::min(line.find("//"), line.size()));
    if (comment.starts_with(ByKeywordMark)) {
        if (uniform.property.type != Shader::Type::Int) {
            throw std::invalid_argument("only an int can be set by keyword: " + line);
        }
        std::istringstream keywords(comment.substr(ByKeywordMark.size()));
        for (std::string keyword; keywords >> keyword;) {
            uniform.property.keywords.push_back(keyword);
        }
        return uniform;
    }
    if (const size_t mark = comment.find(PerRendererMark); mark != std::string::npos) {
        if (uniform.property.type != Shader::Type::Float) {
            throw std::invalid_argument("only a float can be set per renderer: " + line);
        }
        uniform.isPerRenderer = true;
        comment.resize(mark);
    }
    constexpr std::string_view Marker = "// =";
    if (comment.starts_with(Marker)) {
        // `// = 0, per renderer` arrives here as `// = 0, ` and gives x = 0. Numbers left out stay
        // 0, so `// = 1, 0.5` becomes (1, 0.5, 0, 0).
        std::ranges::replace(comment, ',', ' ');
        Vector4& initial = uniform.property.initial;
        std::istringstream(comment.substr(Marker.size())) >> initial.x >> initial.y >> initial.z >> initial.w;
    }
    return uniform;
}

} // namespace

namespace {

/// Every name that has been given an id, each at its index.
struct PropertyNames {
    // A deque, because adding at its end leaves earlier strings where they are, and the views that
    // key `indices` point into them. A vector would move the strings as it grows and leave those
    // keys dangling.
    std::deque<std::string> names;
    std::unordered_map<std::string_view, uint32_t> indices;
};

// Built on first use, so an id made while another file's globals are being set up still finds a
// ready table.
PropertyNames& Names() {
    static PropertyNames table;
    return table;
}

} // namespace

// A new name gets the next index, counted from 0 in the order in which names are first asked for,
// so an index says nothing about alphabetical order.
PropertyId::PropertyId(std::string_view name) {
    PropertyNames& table = Names();
    if (const auto found = table.indices.find(name); found != table.indices.end()) {
        index = found->second;
        return;
    }
    index = static_cast<uint32_t>(table.names.size());
    // Keyed by the table's own copy of the text, which stays where it is.
    table.indices.emplace(table.names.emplace_back(name), index);
}

// Adds nothing to the table, so reading a block by an unknown name does not make it grow.
std::optional<PropertyId> PropertyId::Find(std::string_view name) {
    const PropertyNames& table = Names();
    const auto found = table.indices.find(name);
    return found != table.indices.end() ? std::optional(PropertyId(found->second)) : std::nullopt;
}

std::string_view PropertyId::Name() const {
    return Names().names[index];
}

// The first number handed out is 1. Relaxed order is enough: the numbers need only differ, and no
// other memory is published through them.
uint64_t PropertyBlock::NextRevision() {
    static std::atomic<uint64_t> last;
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void PropertyBlock::Changed() {
    revision = steadyRevision = NextRevision();
}

// The steady revision stays put only while the shader it is kept for still exists and lists this
// property as per renderer. In every other case both revisions move together.
void PropertyBlock::Changed(PropertyId property) {
    revision = NextRevision();
    const Shader* shader = steadyFor.Get();
    if (!shader || std::ranges::find(shader->perRenderer, property.Name()) == shader->perRenderer.end()) {
        steadyRevision = revision;
    }
}

uint64_t PropertyBlock::RevisionLeavingOut(const Shader& shader) const {
    if (steadyFor.Get() != &shader) {
        steadyFor = const_cast<Shader*>(&shader); // Only to see whether it is gone.
        // The old number may have stood still through changes to values that only the former
        // shader has per renderer, so it cannot vouch for this shader and a new one is taken.
        steadyRevision = NextRevision();
    }
    return steadyRevision;
}

// Takes over the values alone. The block gets a revision of its own, even when the values were
// equal, and its remembered places may now be wrong, which `Entry` allows for.
PropertyBlock& PropertyBlock::operator=(const PropertyBlock& other) {
    values = other.values;
    Changed();
    return *this;
}

void PropertyBlock::Clear() {
    if (!values.empty()) {
        values.clear();
        Changed();
    }
}

// Gives the entry of a property, inserting a zero one in index order if there is none. The
// reference lasts only until another entry is inserted or the block is cleared.
PropertyBlock::Value& PropertyBlock::Entry(PropertyId property) {
    // Indices 5 and 13 both use place 5. Insertions and `Clear` do not update the places, so the
    // bound and the index must both be checked before one is used.
    uint8_t& place = places[property.index % places.size()];
    if (place < values.size() && values[place].first == property.index) {
        return values[place].second;
    }
    const auto found = std::ranges::lower_bound(values, property.index, {}, &Held::first);
    const size_t at = found - values.begin();
    // Positions past 255 do not fit and are stored as 255. That guess then fails the check above
    // and costs a search, nothing worse.
    place = static_cast<uint8_t>(std::min<size_t>(at, std::numeric_limits<uint8_t>::max()));
    if (found != values.end() && found->first == property.index) {
        return found->second;
    }
    // A new entry moves both revisions, even for a value per renderer and even if it stays zero,
    // since `operator==` tells a held zero from no entry.
    Changed();
    return values.insert(found, {property.index, Value()})->second;
}

const PropertyBlock::Value* PropertyBlock::Find(PropertyId property) const {
    const auto found = std::ranges::lower_bound(values, property.index, {}, &Held::first);
    return found != values.end() && found->first == property.index ? &found->second : nullptr;
}

const PropertyBlock::Value* PropertyBlock::Find(std::string_view property) const {
    const std::optional<PropertyId> id = PropertyId::Find(property);
    return id ? Find(*id) : nullptr;
}

// Setting what is already held leaves the revisions alone, so anything kept by revision stays
// good. An entry has both numbers and a texture, and setting one does not touch the other.
void PropertyBlock::SetVector(PropertyId property, Vector4 value) {
    Value& entry = Entry(property);
    if (entry.numbers != value) {
        entry.numbers = value;
        Changed(property);
    }
}

void PropertyBlock::SetTexture(std::string_view property, Ref<Texture> texture) {
    const PropertyId id(property);
    Value& entry = Entry(id);
    if (entry.texture != texture) {
        entry.texture = texture;
        Changed(id);
    }
}

/// Walks both in step, as this runs for many faces of a frame: only where they differ is `ignored` searched.
bool PropertyBlock::HoldsLike(const PropertyBlock& other, std::span<const std::string> ignored) const {
    const auto isIgnored = [&](uint32_t property) {
        return std::ranges::count(ignored, PropertyId(property).Name()) > 0;
    };
    auto mine = values.begin(), theirs = other.values.begin();
    while (mine != values.end() || theirs != other.values.end()) {
        // A list that has run out counts as having the higher index, so what is left of the other
        // is still looked at. With indices 2, 5 here and 2, 7 there, the 2s are compared by value,
        // then 5 and 7 each stand alone.
        const int order = mine == values.end()           ? 1
                          : theirs == other.values.end() ? -1
                          : mine->first == theirs->first ? 0
                                                         : (mine->first < theirs->first ? -1 : 1);
        // A property held on one side only is a difference even if its value is zero, unless it is
        // ignored.
        if (order < 0) {
            if (!isIgnored((mine++)->first)) {
                return false;
            }
        } else if (order > 0) {
            if (!isIgnored((theirs++)->first)) {
                return false;
            }
        } else {
            if (!(mine->second == theirs->second) && !isIgnored(mine->first)) {
                return false;
            }
            ++mine, ++theirs;
        }
    }
    return true;
}

Color PropertyBlock::GetColor(std::string_view property) const {
    const Vector4 value = GetVector(property);
    return {value.r, value.g, value.b, value.a};
}

Vector4 PropertyBlock::GetVector(std::string_view property) const {
    const Value* found = Find(property);
    return found ? found->numbers : Vector4();
}

Vector4 PropertyBlock::GetVector(PropertyId property) const {
    const Value* found = Find(property);
    return found ? found->numbers : Vector4();
}

// Unlike `GetVector`, tells a held zero from a property that is not held. An entry that was only
// given a texture yields its zero numbers.
const Vector4* PropertyBlock::FindVector(std::string_view property) const {
    const Value* found = Find(property);
    return found ? &found->numbers : nullptr;
}

const Vector4* PropertyBlock::FindVector(PropertyId property) const {
    const Value* found = Find(property);
    return found ? &found->numbers : nullptr;
}

Ref<Texture> PropertyBlock::GetTexture(std::string_view property) const {
    const Value* found = Find(property);
    return found ? found->texture : nullptr;
}

// A shader without a file gives null, while a malformed uniform or too many per renderer throws.
// The handler around the whole body adds the file's path to such errors, which `ReadUniform` does
// not know.
std::unique_ptr<Shader> Shader::LoadAsset(const std::string& address) try {
    if (!Content::Exists(PathOf(address))) {
        return nullptr;
    }
    auto shader = std::make_unique<Shader>();
    shader->address = address;
    shader->source = ReadSource(address);
    std::istringstream lines(shader->source);
    for (std::string line; std::getline(lines, line);) {
        if (const std::optional<Uniform> uniform = ReadUniform(line)) {
            shader->properties.push_back(uniform->property);
            if (uniform->isPerRenderer) {
                shader->perRenderer.push_back(uniform->property.name);
            }
        }
    }
    if (shader->perRenderer.size() > MaxPerRenderer) {
        throw std::invalid_argument(Format("at most {0} uniforms can be set per renderer", MaxPerRenderer));
    }
    return shader;
} catch (const std::invalid_argument& error) {
    throw ContentError(Format("{0}: {1}", PathOf(address), error.what()));
}

Ref<Shader> Shader::Find(std::string_view shaderName) {
    return Assets::Find<Shader>(shaderName);
}

std::string Shader::ReadSource(std::string_view shaderName) {
    return Content::Read(PathOf(shaderName));
}

// Replaces a line by exactly one line, so that line numbers still match those of the file.
std::string Shader::SourceForDrawing() const {
    std::string drawn;
    std::istringstream lines(source);
    for (std::string line; std::getline(lines, line);) {
        const std::optional<Uniform> uniform = ReadUniform(line);
        if (uniform && uniform->isPerRenderer) {
            // Four slots share a vector: slot 5 is 5 / 4 = 1 and 5 % 4 = 1, hence
            // `vRendererValues1.y`.
            const size_t slot = std::ranges::find(perRenderer, uniform->property.name) - perRenderer.begin();
            line = Format("#define {0} vRendererValues{1}.{2}", uniform->property.name, slot / 4,
                          std::string(1, "xyzw"[slot % 4]));
        }
        (drawn += line) += '\n';
    }
    return drawn;
}

bool Shader::PicksValue(std::string_view keyword) const {
    return std::ranges::any_of(
        properties, [&](const Property& property) { return std::ranges::count(property.keywords, keyword); });
}

// The property's own order decides, not the material's. For `_PLAIN _BOLD`, a material with only
// `_BOLD` gets 1; one with both, or with neither, gets 0.
int Shader::ValueByKeyword(const Property& property, std::span<const std::string> keywords) {
    const auto found = std::ranges::find_if(
        property.keywords, [&](const std::string& keyword) { return std::ranges::count(keywords, keyword) > 0; });
    return found != property.keywords.end() ? static_cast<int>(found - property.keywords.begin()) : 0;
}

Ref<Material> Material::Create(Ref<Shader> shader) {
    const Ref<Material> material = Assets::Create<Material>();
    material->shader = shader;
    material->name = material->ShaderName();
    // Must follow the assignment of `shader`, whose properties it reads; without a shader the
    // block stays empty.
    material->SetInitialValues();
    return material;
}

Ref<Material> Material::Copy() const {
    return Assets::Create<Material>(*this);
}

std::string_view Material::ShaderName() const {
    return shader ? shader->address : Shader::DefaultName;
}

bool Material::HasProperty(std::string_view property) const {
    return shader && std::ranges::count(shader->properties, property, &Shader::Property::name) > 0;
}

// Inserts in sorted position and skips a keyword already there. Keywords are no part of the
// block's revision, so a change of them has to be noticed separately.
void Material::EnableKeyword(std::string_view keyword) {
    if (!IsKeywordEnabled(keyword)) {
        keywords.emplace(std::lower_bound(keywords.begin(), keywords.end(), keyword), keyword);
    }
}

void Material::DisableKeyword(std::string_view keyword) {
    std::erase(keywords, keyword);
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::ranges::count(keywords, keyword) > 0;
}

void Material::OnLoaded() {
    std::ranges::sort(keywords);
    // Comes before the authored values, which would otherwise be overwritten by the shader's.
    SetInitialValues();
    if (properties.IsNull()) {
        return;
    }
    try {
        for (const auto& [property, value] : properties.AsObject()) {
            SetAuthoredValue(property, value);
        }
    } catch (const JsonError& error) {
        throw ContentError(Format("material {0}: properties: {1}", name, error.what()));
    }
}

// Afterwards the block holds an entry for each declared property, textures included, whose numbers
// are usually zero.
void Material::SetInitialValues() {
    if (shader) {
        for (const Shader::Property& property : shader->properties) {
            SetVector(property.name, property.initial);
        }
    }
}

/// A number, a list of up to four, a "#colour" or a picture's name.
void Material::SetAuthoredValue(const std::string& property, const Json& value) {
    // The setters accept any name, so this check is what makes an undeclared one in a material's
    // file fail to load. Without a shader no name passes.
    if (!HasProperty(property)) {
        throw JsonError(Format("{0} has no property {1}", ShaderName(), property));
    }
    if (value.IsNumber()) {
        SetFloat(property, static_cast<float>(value.AsDouble()));
    } else if (value.IsArray() && value.AsArray().size() <= 4) {
        Vector4 numbers;
        for (int i = 0; const Json& number : value.AsArray()) {
            numbers[i++] = static_cast<float>(number.AsDouble());
        }
        SetVector(property, numbers);
    } else if (const std::string& text = value.AsString(); text.starts_with('#') && Color::Parse(text)) {
        SetColor(property, *Color::Parse(text));
    } else {
        // A text that starts with '#' but does not parse as a colour also ends up here, as a
        // texture's name.
        SetTexture(property, Assets::Load<Texture>(text));
    }
}

} // namespace Engine
