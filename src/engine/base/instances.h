#pragma once

#include <algorithm>
#include <ranges>
#include <vector>

namespace Engine {

/// Keeps a list of every object of `T` that exists, in the order they were made, for a question about them all that
/// would otherwise walk the scenes: `class T : public Component, public Instances<T>`. A copy is listed as well.
template <class T>
class Instances {
public:
    /// Each as a `T*`, cast as it is read: while an object is being made or unmade it is not yet, or no longer, a `T`.
    static auto Existing() {
        return std::views::transform(List(), [](Instances* each) { return static_cast<T*>(each); });
    }

protected:
    Instances() { List().push_back(this); }
    Instances(const Instances&) : Instances() {}
    Instances& operator=(const Instances&) { return *this; }
    ~Instances() { std::erase(List(), this); }

private:
    static std::vector<Instances*>& List() {
        // Never destroyed: an object may outlive the program's other statics.
        static auto* list = new std::vector<Instances*>();
        return *list;
    }
};

} // namespace Engine
