#pragma once

#include <array>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/base/maths.h"
#include "engine/base/ref.h"
#include "engine/data/assets.h"
#include "engine/data/fields.h"
#include "engine/data/json.h"
#include "engine/render/blend_mode.h"

namespace Engine {

class Shader;
class Texture;

/// A shader property's name, looked up once: a block finds a value by it without comparing texts. Names are made on
/// the main thread, as materials are, and last as long as the process.
class PropertyId {
public:
    explicit PropertyId(std::string_view name);
    /// The id of a name that some block has held, or none.
    static std::optional<PropertyId> Find(std::string_view name);

    std::string_view Name() const;
    auto operator<=>(const PropertyId&) const = default;

private:
    explicit PropertyId(uint32_t index) : index(index) {}

    uint32_t index;
    friend class PropertyBlock;
};

/// Values for a shader's properties. One that is not set reads as zero.
class PropertyBlock {
public:
    PropertyBlock() = default;
    PropertyBlock(const PropertyBlock& other) : values(other.values) {}
    PropertyBlock& operator=(const PropertyBlock& other);

    void SetFloat(std::string_view property, float value) { SetVector(property, {value, 0, 0, 0}); }
    void SetFloat(PropertyId property, float value) { SetVector(property, {value, 0, 0, 0}); }
    void SetInt(std::string_view property, int value) { SetFloat(property, static_cast<float>(value)); }
    void SetColor(std::string_view property, Color value) { SetVector(property, value.ToVector()); }
    void SetVector(std::string_view property, Vector4 value) { SetVector(PropertyId(property), value); }
    void SetVector(PropertyId property, Vector4 value);
    void SetTexture(std::string_view property, Ref<Texture> texture);

    float GetFloat(std::string_view property) const { return GetVector(property).x; }
    float GetFloat(PropertyId property) const { return GetVector(property).x; }
    int GetInt(std::string_view property) const { return RoundToInt(GetFloat(property)); }
    Color GetColor(std::string_view property) const;
    Vector4 GetVector(std::string_view property) const;
    Vector4 GetVector(PropertyId property) const;
    Ref<Texture> GetTexture(std::string_view property) const;

    bool HasValue(std::string_view property) const { return Find(property) != nullptr; }
    /// The numbers held for `property`, or none if it holds nothing; good until a value is set.
    const Vector4* FindVector(std::string_view property) const;
    const Vector4* FindVector(PropertyId property) const;
    bool IsEmpty() const { return values.empty(); }
    void Clear();
    bool operator==(const PropertyBlock& other) const { return values == other.values; }
    /// Whether the two hold the same values, leaving out those of `ignored`.
    bool HoldsLike(const PropertyBlock& other, std::span<const std::string> ignored) const;
    /// Changes whenever a value does, and no two blocks ever share one: the same revisions are the same values.
    uint64_t Revision() const { return revision; }
    /// The same, but left as it is when only the shader's values per renderer change, as a glow's clock does frame
    /// after frame: the same revisions are the same values but for those. A block keeps this for one shader, the last
    /// it was asked with; asked with another, it takes a new revision.
    uint64_t RevisionLeavingOut(const Shader& shader) const;

private:
    struct Value {
        Vector4 numbers;
        Ref<Texture> texture;

        bool operator==(const Value&) const = default;
    };

    /// By the index of the name's id, rising: a block holds a few dozen at most.
    using Held = std::pair<uint32_t, Value>;

    Value& Entry(PropertyId property);
    const Value* Find(std::string_view property) const;
    const Value* Find(PropertyId property) const;
    void Changed();
    /// After the value of `property` changed.
    void Changed(PropertyId property);

    std::vector<Held> values;
    /// Where the entry of a name whose index has these low bits was last found, to try before searching: callers set
    /// the same few names frame after frame. Any place is only a guess, checked against the entry there.
    std::array<uint8_t, 8> places{};
    uint64_t revision = NextRevision();
    mutable uint64_t steadyRevision = revision; ///< Of `RevisionLeavingOut`, for `steadyFor`.
    mutable Ref<Shader> steadyFor;

    static uint64_t NextRevision();
};

/// An effect over the default shading (docs/drawing.md). "Custom/Brighten" is content/shaders/Custom/Brighten.glsl.
class Shader : public Asset {
public:
    /// What a material without a shader reports.
    static constexpr std::string_view DefaultName = "Sprites/Default";

    enum class Type { Int, Float, Vector2, Vector3, Vector4, Texture };
    struct Property {
        std::string name;
        Type type = Type::Float;
        Vector4 initial;
        /// Of an int marked `by keyword: _A _B ...`: its value is the place in this list of the first of them that the
        /// material has, or 0. Such keywords pick a value, not a program of their own.
        std::vector<std::string> keywords;
    };

    static std::unique_ptr<Shader> LoadAsset(const std::string& address);
    /// None when there is no such shader.
    static Ref<Shader> Find(std::string_view shaderName);
    static std::string ReadSource(std::string_view shaderName);

    /// A float marked `per renderer` reaches the shader with each face, so that renderers that differ only in it still
    /// share a draw call.
    static constexpr size_t MaxPerRenderer = 8;

    /// With each such uniform declaration made a macro that reads the face's value.
    std::string SourceForDrawing() const;
    /// Whether the keyword only picks the value of a property `by keyword`, so that it changes no program.
    bool PicksValue(std::string_view keyword) const;
    /// The value of a property `by keyword` for a material with these keywords.
    static int ValueByKeyword(const Property& property, std::span<const std::string> keywords);

    std::string address;
    std::string source;
    std::vector<Property> properties;     ///< The uniforms that the source declares.
    std::vector<std::string> perRenderer; ///< The names of those marked `per renderer`, in the order of their slots.
};

/// A shader with its keywords and property values. As an asset it is a file in content/materials.
class Material : public Asset, public PropertyBlock {
    FIELDS(shader, keywords, blend, properties)

public:
    static constexpr std::string_view AssetFolder = "materials";

    /// Starts with the shader's initial values. No shader is the default one.
    static Ref<Material> Create(Ref<Shader> shader = {});
    Ref<Material> Copy() const;

    std::string_view ShaderName() const;
    /// Whether the shader declares it. Setting one that it does not has no effect on the picture.
    bool HasProperty(std::string_view property) const;
    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;

    Ref<Shader> shader;
    std::vector<std::string> keywords; ///< Sorted. Each is a macro that the shader is compiled with.
    BlendMode blend = BlendMode::Normal;

private:
    void OnLoaded() override;
    void SetInitialValues();
    void SetAuthoredValue(const std::string& property, const Json& value);

    Json properties; ///< As the file has them.
};

} // namespace Engine
