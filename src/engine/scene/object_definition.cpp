/*
 * Turns the JSON of template and scene files into trees of ObjectDefinition in two passes. Expand
 * works on JSON alone: it starts a node from its template, if it names one, lays the node's own
 * members over that and then applies overrides, recursing into children and, through a per-thread
 * cache, into templates' files. ReadNode then reads the expanded JSON into typed fields, resolves
 * rects and looks up component types.
 */
#include "engine/scene/object_definition.h"

#include "engine/base/guard.h"
#include "engine/base/memory.h"
#include "engine/base/text_utility.h"
#include "engine/data/content.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/template.h"

namespace Engine {
namespace {

/// Templates whose objects were expanded into a node, innermost first.
constexpr std::string_view SourcesKey = "$sources";

Json Expand(const Json& node);

/// Templates' files with their own templates expanded, by path: one file used by several templates, or by several
/// objects of one template, is read once while templates are being read. Kept until a frame ends that read none,
/// since the templates built from them hold what they need; a template read later reads its files again. Each thread
/// keeps its own, as a scene's file can be read on a thread of its own; that one's go when the thread ends.
thread_local std::unordered_map<std::string, Json> expanded;
thread_local bool expandedThisFrame = false;

void ForgetExpandedTemplates() {
    if (std::exchange(expandedThisFrame, false) || expanded.empty())
        return;
    expanded = {};
    Memory::ReleaseFreed();
}

EVERY_FRAME(Phase::FrameEnded, ForgetExpandedTemplates);

const Json& ExpandedTemplate(const std::string& path) {
    expandedThisFrame = true;
    const auto [entry, isNew] = expanded.try_emplace(path);
    // The reference survives insertions by nested templates, as an unordered_map does not move its
    // elements. The entry stays null until its file is expanded, so finding it null means that the
    // same file is still being read further up the call stack.
    Json& json = entry->second;
    if (!isNew && json.IsNull())
        throw ContentError(path + " contains itself");
    if (isNew) {
        // An entry left null by a failed read would make the next attempt report that the file
        // contains itself.
        Finally forget([&] { expanded.erase(path); });
        ReadContentFile(path, [&](const Json& file) {
            // The file is asked for a name, not the result: a template built on another would
            // otherwise go by the other's name, which the expansion brings along.
            json = Expand(file);
            if (!file.Contains("name"))
                json["name"] = Content::Stem(path);
        });
        forget.Dismiss();
    }
    return json;
}

// Inner templates have noted themselves before an outer one does: if A's file builds on B, an
// object made from A lists B, then A.
void NoteSource(Json& node, const std::string& path) {
    node[SourcesKey].Push(path);
    if (Json* children = node.Find("children")) {
        for (Json& child : children->AsArray())
            NoteSource(child, path);
    }
}

// The first child of a name wins at each level, with no way back: for "Panel/Title" the first
// "Panel" is searched for "Title", and a second "Panel" is not tried.
Json& ChildAt(Json& node, std::string_view path) {
    const std::string_view name = path.substr(0, path.find('/'));
    if (Json* children = node.Find("children")) {
        for (Json& child : children->AsArray()) {
            if (std::as_const(child)["name"] == Json(name))
                return name.size() == path.size() ? child : ChildAt(child, path.substr(name.size() + 1));
        }
    }
    throw JsonError(Format("there is no child \"{0}\"", name));
}

void RemoveChild(Json& node, std::string_view path) {
    const size_t slash = path.rfind('/');
    Json& parent = slash == std::string_view::npos ? node : ChildAt(node, path.substr(0, slash));
    const Json* child = &ChildAt(node, path);
    Json::Array& children = parent["children"].AsArray();
    // Both walks take the first match at each level, so the child lies in this very array and the
    // difference of the pointers is its index.
    children.erase(children.begin() + (child - children.data()));
}

/// Lays a node's own members over what its template gave. Children are added after the template's.
void Apply(Json& node, const Json& changes) {
    for (const auto& [key, value] : changes.AsObject()) {
        if (key == "children") {
            for (const Json& child : value.AsArray()) {
                const std::string name = child["name"].IsString() ? child["name"].AsString() : "children";
                JsonReader::At(name, [&] { node["children"].Push(Expand(child)); });
            }
        } else if (key != "template" && key != "overrides") {
            Content::Merge(node, Json::Object{{key, value}});
        }
    }
    // Comes after the other members, so that paths can also reach children this node has just
    // added.
    if (const Json* overrides = changes.Find("overrides")) {
        for (const auto& [path, change] : overrides->AsObject()) {
            JsonReader::At("overrides." + path, [&] {
                if (change.Contains("template"))
                    throw JsonError("an override cannot change the template; remove the child and add another");
                // Null takes the child away. Anything else goes through Apply again, so a change
                // can add children and hold overrides of its own, with paths that start at that
                // child.
                change.IsNull() ? RemoveChild(node, path) : Apply(ChildAt(node, path), change);
            });
        }
    }
}

Json Expand(const Json& node) {
    Json expanded = Json::Object();
    if (const Json* address = node.Find("template")) {
        const std::optional<std::string> path = Content::Locate(Template::AssetFolder, address->AsString());
        if (!path)
            throw JsonError(Format("no template has the address \"{0}\"", address->AsString()));
        expanded = ExpandedTemplate(*path);
        // Done before the node's own members are laid over, so that children the node adds are not
        // put down to the template.
        NoteSource(expanded, *path);
    }
    Apply(expanded, node);
    return expanded;
}

/// The lower left and upper right anchors.
Vector4 ReadAnchors(const Json& json) {
    // x and y are the lower left corner, z and w the upper right: "stretch-x" runs from (0, 0.5)
    // to (1, 0.5).
    static const std::map<std::string, Vector4> named = {
        {"center", {0.5f, 0.5f, 0.5f, 0.5f}}, {"left", {0, 0.5f, 0, 0.5f}},
        {"right", {1, 0.5f, 1, 0.5f}},        {"top", {0.5f, 1, 0.5f, 1}},
        {"bottom", {0.5f, 0, 0.5f, 0}},       {"top-left", {0, 1, 0, 1}},
        {"top-right", {1, 1, 1, 1}},          {"bottom-left", {0, 0, 0, 0}},
        {"bottom-right", {1, 0, 1, 0}},       {"stretch", {0, 0, 1, 1}},
        {"stretch-x", {0, 0.5f, 1, 0.5f}},    {"stretch-y", {0.5f, 0, 0.5f, 1}},
        {"stretch-top", {0, 1, 1, 1}},        {"stretch-bottom", {0, 0, 1, 0}},
        {"stretch-left", {0, 0, 0, 1}},       {"stretch-right", {1, 0, 1, 1}}};
    if (json.IsString()) {
        if (!named.contains(json.AsString()))
            throw JsonError(Format("\"{0}\" is not the name of an anchor", json.AsString()));
        return named.at(json.AsString());
    }
    if (json.AsArray().size() == 4)
        return FromJson<Vector4>(json, JsonForm::Content);
    const auto point = FromJson<Vector2>(json, JsonForm::Content);
    return {point, point};
}

struct RectFields {
    Json anchor = "center";
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position{0, 0};
    std::optional<Vector2> size;
    /// Left, top, right, bottom; only along the axes that stretch.
    Vector4 margins{0, 0, 0, 0};

    FIELDS(anchor, pivot, position, size, margins)

    RectDefinition Resolve() const {
        Vector4 anchors;
        JsonReader::At("rect.anchor", [&] { anchors = ReadAnchors(anchor); });
        RectDefinition rect{
            {anchors.x, anchors.y}, {anchors.z, anchors.w}, pivot, position, size.value_or(Vector2(100))};
        const Vector2 low(margins.x, margins.w);
        const Vector2 high(margins.z, margins.y);
        for (int axis = 0; axis < 2; ++axis) {
            if (rect.anchorMin[axis] == rect.anchorMax[axis])
                continue;
            // The size is relative to the span between the anchors. With margins of 10 on the left
            // and 30 on the right and a pivot of 0.5, sizeDelta is -40 and the position moves by
            // 10 - 40 * 0.5 = -10. Along such an axis a written size is replaced, while a written
            // position is added to.
            rect.sizeDelta[axis] = -low[axis] - high[axis];
            rect.position[axis] += low[axis] + rect.sizeDelta[axis] * pivot[axis];
        }
        return rect;
    }
};

// A node as written, around the definition it becomes. Rect, components and children are read into
// the members here, since they need resolving before they fit the base.
struct NodeFields : ObjectDefinition {
    std::optional<RectFields> rectFields;
    Json componentsByName = Json::Object();
    Json childNodes = Json::Array();

    template <class Visitor>
    void VisitFields(Visitor& fields) {
        fields.Add("name, tag, layer, active, position, rotation, scale", name, tag, layer, active, position, rotation,
                   scale);
        fields.Add("rect, components, children", rectFields, componentsByName, childNodes);
    }
};

ComponentDefinition ReadComponent(std::string_view key, const Json& json) {
    // "Name#2" is a second component of one class.
    ComponentDefinition component{ComponentType::Named(key.substr(0, key.find('#'))), json.AsObject()};
    if (!component.type)
        throw JsonError("no component is registered under this name");
    if (const Json* enabled = json.Find("$enabled"))
        component.enabled = enabled->AsBool();
    if (const Json* order = json.Find("$order"))
        component.order = FromJson<int>(*order);
    return component;
}

ObjectDefinition ReadNode(const Json& json, const std::string& parentPlace, bool parentIsRect) {
    const std::string place = parentPlace + (json["name"].IsString() ? json["name"].AsString() : "?");
    NodeFields node;
    node.origin = place;
    if (const Json* sources = json.Find(SourcesKey))
        node.origin += Format(" (from {0})", Join(", ", FromJson<std::vector<std::string>>(*sources)));
    try {
        ReadInto(node, json, JsonForm::Content);
        if (node.name.empty())
            throw JsonError("an object needs a name");
        // Under a rect every object is one. If it gives a position, it is anchored to the parent's
        // centre at the default size; otherwise it stretches over the parent.
        if (!node.rectFields && parentIsRect)
            node.rectFields = json.Contains("position") ? RectFields{} : RectFields{.anchor = "stretch"};
        if (node.rectFields)
            node.rect = node.rectFields->Resolve();
        for (const auto& [key, fields] : node.componentsByName.AsObject())
            JsonReader::At(key, [&] { node.components.push_back(ReadComponent(key, fields)); });
    } catch (const JsonError& error) {
        throw ContentError(Format("{0}: {1}", node.origin, error.what()));
    }
    // The node's own position is added to the one inside "rect": 5 here and 20 there make 25.
    if (node.rect)
        node.rect->position += Vector2(node.position);
    // Children are read outside the try, so that a child's error names its own origin and is not
    // wrapped again here.
    for (const Json& child : node.childNodes.AsArray())
        node.children.push_back(ReadNode(child, place + "/", node.rect.has_value()));
    return std::move(static_cast<ObjectDefinition&>(node));
}

struct SceneFields {
    std::vector<Json> objects;
    FIELDS(objects)
};

} // namespace

ObjectDefinition ReadTemplateFile(const std::string& path) {
    return ReadNode(ExpandedTemplate(path), path + ": ", false);
}

std::vector<ObjectDefinition> ReadSceneFile(const std::string& path) {
    std::vector<ObjectDefinition> roots;
    ReadContentFile(path, [&](const Json& file) {
        const auto scene = FromJson<SceneFields>(file, JsonForm::Content);
        for (const Json& node : scene.objects) {
            Json expanded;
            JsonReader::At(Format("objects[{0}]", roots.size()), [&] { expanded = Expand(node); });
            // ReadNode puts the place into its errors itself, so it needs no JsonReader::At. A
            // root is a rect only if it writes one.
            roots.push_back(ReadNode(expanded, path + ": ", false));
        }
    });
    return roots;
}

} // namespace Engine
