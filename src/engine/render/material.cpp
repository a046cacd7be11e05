#include "engine/render/material.h"

#include <algorithm>
#include <sstream>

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

/// Reads `uniform vec4 _Glow; // = 1 0.8 0 1`.
std::optional<Shader::Property> ReadUniform(const std::string& line) {
    static const std::map<std::string, Shader::Type> Types = {
        {"int", Shader::Type::Int},      {"float", Shader::Type::Float},  {"vec2", Shader::Type::Vector2},
        {"vec3", Shader::Type::Vector3}, {"vec4", Shader::Type::Vector4}, {"sampler2D", Shader::Type::Texture},
    };
    std::string keyword, type, name;
    std::istringstream(line) >> keyword >> type >> name;
    if (keyword != "uniform") {
        return std::nullopt;
    }
    if (!Types.contains(type) || !name.ends_with(';')) {
        throw std::invalid_argument("expected one int, float, vec2, vec3, vec4 or sampler2D in: " + line);
    }
    Shader::Property property{name.substr(0, name.size() - 1), Types.at(type)};
    constexpr std::string_view Marker = "// =";
    if (const size_t marker = line.find(Marker); marker != std::string::npos) {
        Vector4& initial = property.initial;
        std::istringstream(line.substr(marker + Marker.size())) >> initial.x >> initial.y >> initial.z >> initial.w;
    }
    return property;
}

} // namespace

PropertyBlock::Value& PropertyBlock::Entry(std::string_view property) {
    const auto found = values.find(property);
    return found != values.end() ? found->second : values[std::string(property)];
}

void PropertyBlock::SetVector(std::string_view property, Vector4 value) {
    Entry(property).numbers = value;
}

void PropertyBlock::SetTexture(std::string_view property, Ref<Texture> texture) {
    Entry(property).texture = texture;
}

Color PropertyBlock::GetColor(std::string_view property) const {
    const Vector4 value = GetVector(property);
    return {value.r, value.g, value.b, value.a};
}

Vector4 PropertyBlock::GetVector(std::string_view property) const {
    const auto found = values.find(property);
    return found != values.end() ? found->second.numbers : Vector4();
}

Ref<Texture> PropertyBlock::GetTexture(std::string_view property) const {
    const auto found = values.find(property);
    return found != values.end() ? found->second.texture : nullptr;
}

std::unique_ptr<Shader> Shader::LoadAsset(const std::string& address) try {
    if (!Content::Exists(PathOf(address))) {
        return nullptr;
    }
    auto shader = std::make_unique<Shader>();
    shader->address = address;
    shader->source = ReadSource(address);
    std::istringstream lines(shader->source);
    for (std::string line; std::getline(lines, line);) {
        if (const std::optional<Property> property = ReadUniform(line)) {
            shader->properties.push_back(*property);
        }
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

Ref<Material> Material::Create(Ref<Shader> shader) {
    const Ref<Material> material = Assets::Create<Material>();
    material->shader = shader;
    material->name = material->ShaderName();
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

bool Material::ShadesLike(const Material& other) const {
    return shader == other.shader && keywords == other.keywords && PropertyBlock::operator==(other);
}

void Material::OnLoaded() {
    std::ranges::sort(keywords);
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

void Material::SetInitialValues() {
    if (shader) {
        for (const Shader::Property& property : shader->properties) {
            SetVector(property.name, property.initial);
        }
    }
}

/// A number, a list of up to four, a "#colour" or a picture's name.
void Material::SetAuthoredValue(const std::string& property, const Json& value) {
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
        SetTexture(property, Assets::Load<Texture>(text));
    }
}

} // namespace Engine
