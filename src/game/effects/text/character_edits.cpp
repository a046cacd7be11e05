#include "game/effects/text/character_edits.h"

#include "engine/text/label.h"
#include "game/effects/effect_helpers.h"

namespace Effects {
namespace {

bool IsShown(const Ref<Label>& label, int index) {
    return label && index >= 0 && index < label->CharacterCount() && label->RestCharacters()[index].isVisible;
}

/// A bounce ends early only when its character is known to be hidden: the text is not laid out to tell, as a pose of
/// a character that is not shown changes nothing drawn.
bool MayBeShown(const Ref<Label>& label, int index) {
    return label && index >= 0 && label->ShownIfLaidOut(index).value_or(true);
}

} // namespace

void PoseCharacter(Ref<Label> label, int index, const CharacterPose& pose) {
    // Every frame of a bounce, for each character it moves: the text is laid out for the pose only if it is drawn.
    if (!label || index < 0)
        return;
    // Four plain numbers, which the edit holds without a block of its own.
    const std::array<float, 4> numbers = {pose.offset.x, pose.offset.y, pose.scale, pose.degrees};
    label->EditCharacterWhenNeeded(
        index, Label::CharacterPart::Corners, [numbers](const LabelCharacter& rest, LabelCharacter& drawn) {
            if (!rest.isVisible)
                return;
            const auto [x, y, scale, degrees] = numbers;
            const Quaternion turn = FromEuler({0, 0, degrees});
            for (size_t i = 0; i < drawn.corners.size(); ++i)
                drawn.corners[i] = rest.Center() + Vector3(x, y, 0) + turn * (rest.corners[i] - rest.Center()) * scale;
        });
}

void TintCharacter(Ref<Label> label, int index, Color color) {
    if (IsShown(label, index))
        label->EditCharacters()[index].colors.fill(color);
}

std::vector<int> VisibleCharacters(Ref<Label> label) {
    std::vector<int> indices;
    for (int index = 0; label && index < label->CharacterCount(); ++index) {
        if (IsShown(label, index))
            indices.push_back(index);
    }
    return indices;
}

std::pair<float, float> SpanOfText(Label& label) {
    float left = Infinity, right = -Infinity;
    for (const LabelCharacter& character : label.RestCharacters()) {
        if (!character.isVisible)
            continue;
        left = std::min(left, character.corners[0].x);
        right = std::max(right, character.corners[2].x);
    }
    return left <= right ? std::pair(left, right) : std::pair(0.f, 0.f);
}

void TintAcross(Label& label, const std::function<Color(float x)>& colorAt) {
    for (LabelCharacter& character : label.EditCharacters())
        character.colors.fill(colorAt(character.Center().x));
}

std::vector<Bounce> BounceSeries(int count, const std::vector<float>& durations, const std::vector<float>& depths,
                                 Bounce plain) {
    const auto covers = [](const std::vector<float>& list, int index) {
        return list.empty() || index < std::ssize(list);
    };
    std::vector<Bounce> series;
    for (int i = 0; i < count && covers(durations, i) && covers(depths, i); ++i)
        series.push_back(
            {EntryOr(durations, i, plain.phaseSeconds), EntryOr(depths, i, plain.depth / static_cast<float>(i + 1))});
    return series;
}

namespace {

/// Runs the bounces, posing the character only where `poses` says so.
template <class Poses>
Routine RunBounces(Ref<Label> label, int index, std::vector<Bounce> bounces, Timing timing, Poses poses) {
    for (const Bounce& bounce : bounces) {
        if (!MayBeShown(label, index))
            co_return;
        const auto dip = [&](float share) {
            if (poses())
                PoseCharacter(label, index, {.offset = {0, -bounce.depth * share}});
        };
        co_await Ramp(bounce.phaseSeconds, timing, dip);
        co_await Ramp(bounce.phaseSeconds, timing, [&](float t) { dip(1 - t); });
    }
}

} // namespace

Routine BounceCharacter(Ref<Label> label, int index, std::vector<Bounce> bounces, Timing timing) {
    return RunBounces(std::move(label), index, std::move(bounces), timing, [] { return true; });
}

Routine OverlappingBounces::BounceCharacter(Ref<Label> label, int index, std::vector<Bounce> bounces, Timing timing) {
    const uint64_t serial = ++started;
    const std::shared_ptr<std::vector<Running>> list = running;
    list->push_back({serial, label.Get(), index, Time::FrameCount()});
    // Leaves the list however the routine ends, stopped with its component too.
    struct Leave {
        std::shared_ptr<std::vector<Running>> list;
        uint64_t serial;
        ~Leave() {
            std::erase_if(*list, [&](const Running& each) { return each.serial == serial; });
        }
    } const leave{list, serial};
    const Label* const target = label.Get();
    // A newer bounce that began before this frame resumes after this one in this frame's pass: start frames grow
    // along the list, so the first newer bounce of the character tells.
    // Where this bounce stood in the list when last looked for: it moves only when an older one ends.
    size_t place = 0;
    auto isLastToPose = [=]() mutable {
        const auto self = place < list->size() && (*list)[place].serial == serial
                              ? list->begin() + static_cast<std::ptrdiff_t>(place)
                              : std::ranges::find(*list, serial, &Running::serial);
        place = static_cast<size_t>(self - list->begin());
        const auto newer = std::find_if(
            self + 1, list->end(), [&](const Running& each) { return each.label == target && each.index == index; });
        return newer == list->end() || newer->startFrame >= Time::FrameCount();
    };
    co_await RunBounces(std::move(label), index, std::move(bounces), timing, isLastToPose);
}

} // namespace Effects
