/*
 * Turns an enumeration value or a set of flags into what the interface shows: objects made active
 * or interactable, the flags left after exclusions, or a sprite. The two enablers first sort the
 * objects of their records into lists and then change them, so that an object shared by several
 * records ends in one state, where on wins over off. The condenser returns a plain flag value of
 * the kind the flag enabler takes. Nothing is kept between calls; the records are only read.
 */
#pragma once

#include "game/binding/list_enabler.h"
#include "game/core/debug_logs.h"
#include "game/core/singleton.h"

#include <algorithm>
#include <set>
#include <vector>

namespace Tarv {

/// Trace lines of the flag enablers and condensers.
struct AdaptorHelperDebug {
    // One switch for every T, because it sits outside the templates.
    static inline bool EnableLogging = false;
};

namespace EnablerDetail {
using Objects = std::vector<Ref<SceneObject>>;
std::string Names(const Objects& objects);
} // namespace EnablerDetail

/// Shows and enables the objects that one value of an enumeration lists, and hides and disables those of the others.
template <class T>
struct AdaptorHelperEnumStateEnabler {
    struct EnumEnable {
        FIELDS(Value, Enable, Interactable)

        T Value{};
        EnablerDetail::Objects Enable;
        EnablerDetail::Objects Interactable;
    };
    FIELDS(States)

    void Update(T value) const {
        using Objects = EnablerDetail::Objects;
        Objects toEnable, toDisable, setInteractable, clearInteractable;
        for (const EnumEnable& state : States) {
            // Several records may hold the same value, and then their lists add up. A value that
            // no record holds hides and disables everything listed.
            const bool matches = state.Value == value;
            Objects& enable = matches ? toEnable : toDisable;
            Objects& interactable = matches ? setInteractable : clearInteractable;
            enable.insert(enable.end(), state.Enable.begin(), state.Enable.end());
            interactable.insert(interactable.end(), state.Interactable.begin(), state.Interactable.end());
        }
        const auto contains = [](const Objects& objects, const Ref<SceneObject>& object) {
            return std::ranges::find(objects, object) != objects.end();
        };
        const auto apply = [](const Objects& objects, std::string_view listName, auto&& change) {
            for (const Ref<SceneObject>& object : objects) {
                // An empty entry is reported on each update and skipped, so that the rest of the
                // list still takes effect.
                if (object)
                    change(object);
                else
                    DebugLogs::AddWarning("Adaptors", "{0} holds an empty object entry for the {1} state enabler",
                                          listName, SimpleTypeName(typeid(T)));
            }
        };
        apply(toEnable, "ToEnable", [](Ref<SceneObject> object) { object->SetActive(true); });
        apply(toDisable, "ToDisable", [&](Ref<SceneObject> object) {
            // An object that a matching record also lists stays on. With records A {x, y} and B
            // {y, z}, the value A shows x and y and hides only z.
            if (!contains(toEnable, object))
                object->SetActive(false);
        });
        apply(setInteractable, "SetInteractable",
              [](Ref<SceneObject> object) { SetControlInteractable(object, true); });
        apply(clearInteractable, "ClearInteractable", [&](Ref<SceneObject> object) {
            if (!contains(setInteractable, object))
                SetControlInteractable(object, false);
        });
    }

    std::vector<EnumEnable> States;
};

/// The same for flag sets: a record is in force when any of its flags is.
template <class T>
struct AdaptorHelperEnumFlagStateEnabler {
    struct EnumEnable {
        FIELDS(Flags, Enable, Interactable)

        T Flags{};
        EnablerDetail::Objects Enable;
        EnablerDetail::Objects Interactable;
    };
    FIELDS(States)

    void Update(T activeFlags) const {
        using EnablerDetail::Names;
        const bool trace = AdaptorHelperDebug::EnableLogging;
        // In the order the states name them, not by address, so that a run replays the same way.
        using Ordered = std::vector<SceneObject*>;
        Ordered toEnable, toDisable, setInteractable, clearInteractable;
        const auto add = [&](Ordered& into, const EnablerDetail::Objects& objects, const char* line) {
            for (const Ref<SceneObject>& object : objects) {
                // Each object enters a list once, at the place of its first mention. Empty entries
                // are dropped here and show up only in the trace, as "null".
                if (object && std::ranges::find(into, object.Get()) == into.end())
                    into.push_back(object.Get());
            }
            if (trace && !objects.empty())
                Log::Info("{0}{1}", line, Names(objects));
        };
        for (const EnumEnable& state : States) {
            const int32_t flags = static_cast<int32_t>(state.Flags);
            // A record without flags is never in force. One that lists objects is still handled,
            // because those objects are to be switched off unless an active record names them too.
            if (flags == 0 && state.Enable.empty() && state.Interactable.empty())
                continue;
            // One shared bit is enough: a record with flags 6 is in force for active flags 2, but
            // not for 1.
            const bool active = (static_cast<int32_t>(activeFlags) & flags) != 0;
            if (trace)
                Log::Info("Checking state: {0}, isStateActive: {1}", state.Flags, active);
            add(active ? toEnable : toDisable, state.Enable, active ? "Adding to ToEnable: " : "Adding to ToDisable: ");
            add(active ? setInteractable : clearInteractable, state.Interactable,
                active ? "Adding to SetInteractable: " : "Adding to ClearInteractable: ");
        }
        const auto without = [](Ordered& from, const Ordered& kept) {
            std::erase_if(from, [&](SceneObject* object) { return std::ranges::find(kept, object) != kept.end(); });
        };
        // Objects wanted by an active record leave the off lists before anything changes, so none
        // is switched both ways within one update.
        without(toDisable, toEnable);
        without(clearInteractable, setInteractable);
        const auto apply = [&](const Ordered& objects, const char* line, auto&& change) {
            for (SceneObject* object : objects) {
                if (trace)
                    Log::Info("{0}{1}", line, object->name);
                change(Ref<SceneObject>(object));
            }
        };
        apply(toEnable, "Enabling object: ", [](Ref<SceneObject> object) { object->SetActive(true); });
        apply(toDisable, "Disabling object: ", [](Ref<SceneObject> object) { object->SetActive(false); });
        apply(setInteractable,
              "Setting interactable: ", [](Ref<SceneObject> object) { SetControlInteractable(object, true); });
        apply(clearInteractable,
              "Clearing interactable: ", [](Ref<SceneObject> object) { SetControlInteractable(object, false); });
    }

    std::vector<EnumEnable> States;
};

/// Leaves one flag of each group of flags that exclude one another: the first of the group that is set.
template <class T>
struct GroupedEnumFlagCondenser {
    struct FlagGroup {
        FIELDS(Flags)

        std::vector<T> Flags;
    };
    FIELDS(Groups)

    T CondenseAll(T activeFlags) const {
        const bool trace = AdaptorHelperDebug::EnableLogging;
        const int32_t active = static_cast<int32_t>(activeFlags);
        if (trace)
            Log::Info("CondenseAll called with activeFlags: {0}", activeFlags);
        // Gathered from all groups first, since a flag named in any group may come through only by
        // way of a group.
        std::set<int32_t> grouped;
        for (const FlagGroup& group : Groups) {
            for (const T flag : group.Flags)
                grouped.insert(static_cast<int32_t>(flag));
        }
        std::vector<int32_t> members;
        for (const T member : EnumValues<T>())
            members.push_back(static_cast<int32_t>(member));
        // The sort fixes the order of the trace lines; the result is built with OR and does not
        // depend on it.
        std::ranges::sort(members);
        int32_t result = 0;
        for (const int32_t member : members) {
            // Ungrouped flags pass straight through. Only values that the enumeration names are
            // looked at here, so an active bit without a member is dropped.
            if ((active & member) != 0 && !grouped.contains(member)) {
                result |= member;
                if (trace)
                    Log::Info("Adding ungrouped flag: {0}", static_cast<T>(member));
            }
        }
        for (const FlagGroup& group : Groups) {
            // The order within the group is the priority. With members 1, 2 and 4, a group {2, 1}
            // and active flags 7, the 4 passes ungrouped, the group gives 2, and the result is 6.
            for (const T flag : group.Flags) {
                if ((active & static_cast<int32_t>(flag)) != 0) {
                    result |= static_cast<int32_t>(flag);
                    if (trace)
                        Log::Info("Adding grouped flag: {0} from group", flag);
                    break;
                }
            }
        }
        if (trace)
            Log::Info("CondenseAll result: {0}", static_cast<T>(result));
        return static_cast<T>(result);
    }

    std::vector<FlagGroup> Groups;
};

/// A sprite for each value of an enumeration.
template <class T>
struct ImageMapEnum {
    struct ImageMapEnumNode {
        FIELDS(sprite, value)

        Ref<Sprite> sprite;
        T value{};
    };
    FIELDS(DefaultSprite, SpriteList)

    bool Contains(T value) const {
        // Tells a listed value from one that would get the default sprite.
        return std::ranges::any_of(SpriteList, [&](const ImageMapEnumNode& node) { return node.value == value; });
    }
    Ref<Sprite> Find(T value) const {
        // The first entry wins when a value is listed twice. An entry whose sprite is empty
        // returns that empty sprite, not the default.
        const auto found = std::ranges::find(SpriteList, value, &ImageMapEnumNode::value);
        return found == SpriteList.end() ? DefaultSprite : found->sprite;
    }

    Ref<Sprite> DefaultSprite;
    std::vector<ImageMapEnumNode> SpriteList;
};

} // namespace Tarv
