#pragma once

#include <string>

#include "engine/base/enums.h"
#include "engine/scene/component.h"

namespace Engine {

/// The layers of content/sorting_layers.json, which lists them back to front.
namespace SortingLayers {

inline constexpr const char* Default = "Default";

/// A layer's place, counted from "Default". An unknown name is reported once, and counts as that.
int Id(std::string_view name);
std::string Name(int id);

} // namespace SortingLayers

/// The base of every component that has a say in drawing, so that the walk over the scene spots them with one cast.
class DrawComponent : public Component {
public:
    enum class Role { Renderer, SortingGroup, SpriteMask, Canvas, CanvasGroup, Mask };

    explicit DrawComponent(Role role) : Component(Drawn{}), role(role) {}

    const Role role;
};

/// Something with a place in the drawing order: by layer, then by order, then far before near, then as in the scene.
class Sorted : public DrawComponent {
    FIELDS(sortingLayerName, sortingOrder)

public:
    using DrawComponent::DrawComponent;

    int SortingLayerId() const { return SortingLayers::Id(sortingLayerName); }
    void SetSortingLayerId(int id) { sortingLayerName = SortingLayers::Name(id); }

    std::string sortingLayerName = SortingLayers::Default;
    int sortingOrder = 0;
};

/// Sorts the renderers at and below its object among themselves, and draws them as one in its own place.
class SortingGroup : public Sorted {
    DERIVED_FIELDS(Sorted, sortAtRoot)

public:
    SortingGroup() : Sorted(Role::SortingGroup) {}

    bool sortAtRoot = false; ///< Leaves any group above it.
};

} // namespace Engine
