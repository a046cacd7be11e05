/*
 * Writes text into labels in three ways: a payout that is shown and later hidden, a list of
 * decorated captions played in turn, and a plain write to several labels. The first two run as
 * routines and go on after the call that started them has returned. Decorated captions pass
 * through a builder that turns their settings into inline tags before the label sees them.
 */
#include "game/effects/text/text_changers.h"

#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/effects/effect_helpers.h"

REGISTER_COMPONENT(UniversalSuperTextMeshProChanger);
REGISTER_CALLABLE(UniversalSuperTextMeshProChanger, StartText);
REGISTER_COMPONENT(UniversalSuperTextMeshProPlayer);
REGISTER_CALLABLE(UniversalSuperTextMeshProPlayer, StartTextSequence);
REGISTER_COMPONENT(SetTextOneOff);
REGISTER_CALLABLE(SetTextOneOff, SetAllText);
REGISTER_CALLABLE(SetTextOneOff, SetDefaultText);

void UniversalSuperTextMeshProChanger::StartText(const std::string& amountText) {
    std::string grouped = amountText;
    // Works from the right, so an insertion never shifts the places still to come. For 1234567 the
    // commas go in at 4 and then at 1, giving 1,234,567. The signed size lets short text start at
    // zero or below, where the loop does not run.
    for (auto at = std::ssize(grouped) - 3; at > 0; at -= 3)
        grouped.insert(at, ",");
    StartRoutine(DisplayText("+" + grouped));
}

Routine UniversalSuperTextMeshProChanger::DisplayText(std::string text) {
    Trace(LogLevel::Info, "DisplayText: Started");
    if (_textMeshPros.empty()) {
        Trace(LogLevel::Warning, "DisplayText: TextMeshPro array is null or empty");
        co_return;
    }
    for (const auto& label : _textMeshPros) {
        if (!label) {
            Trace(LogLevel::Warning, "DisplayText: Found null TextMeshPro component in array");
            continue;
        }
        label->SetText(text);
        // A label on a child is still off from the caption's last use.
        label->sceneObject->SetActive(true);
    }
    Trace(LogLevel::Info, "DisplayText: Text prompt set");

    co_await Seconds(delayBeforeFadeOut);
    // With the flag off, the labels stay active and keep the text.
    if (!deactivateAfterDelay)
        co_return;
    // The list is read afresh after the wait, so null entries have to be skipped here as well.
    for (const auto& label : _textMeshPros) {
        if (label)
            label->sceneObject->SetActive(false);
    }
    Trace(LogLevel::Info, "DisplayText: GameObjects deactivated");
}

// Messages of the payout routine pass through here, so the flag silences its warnings too.
void UniversalSuperTextMeshProChanger::Trace(LogLevel level, std::string_view message) const {
    if (useDebugLogs)
        Log::Write(level, message);
}

std::string UniversalSuperTextMeshProPlayer::BuildRichText(const TextEffectSettings& effect) {
    std::string opening, closing;
    // An option that is off adds nothing, so default settings return the text unchanged. A tag
    // without a value is written without the equals sign.
    const auto tag = [&](bool isOn, const std::string& name, const std::string& value = {}) {
        if (!isOn)
            return;
        opening += "<" + name + (value.empty() ? "" : "=") + value + ">";
        // Closing tags go in at the front, so the pairs nest: with bold and italic on, b opens
        // first and closes last.
        closing.insert(0, "</" + name + ">");
    };
    // Clamping keeps each channel to two digits: 0.5 gives 80, and both 1 and 1.5 give FF.
    const auto hex = [](float channel) { return Format("{0:X2}", RoundToInt(Clamp01(channel) * 255)); };
    const Color color = effect.textColor;

    tag(!effect.colorGradientName.empty(), "g", effect.colorGradientName);
    tag(!effect.outlineGradientName.empty(), "og", effect.outlineGradientName);
    tag(effect.useBold, "b");
    tag(effect.useItalic, "i");
    tag(effect.useWave, "w");
    tag(effect.useJitter, "j");
    tag(effect.textSize > 0, "s", Format("{0}", effect.textSize));
    tag(color != Color::Clear, "c", "#" + hex(color.r) + hex(color.g) + hex(color.b) + hex(color.a));
    return opening + effect.displayText + closing;
}

// The captions are taken by value, so the routine keeps its own copy across the waits and a change
// to the component's list cannot disturb a sequence that is playing.
Routine UniversalSuperTextMeshProPlayer::PlayAll(std::vector<TextEffectSettings> captions) {
    for (const TextEffectSettings& effect : captions) {
        const Ref<Label> label = effect.textMeshPro;
        Log::Info("DisplayText: Started");
        co_await Seconds(effect.initialDelay);
        label->sceneObject->SetActive(true);
        Log::Info("DisplayText: Text prompt activated");

        label->SetText(BuildRichText(effect));
        label->revealDelay = effect.revealDelay;
        label->StartReveal();
        Log::Info("DisplayText: Text prompt set and rebuild called");

        // The wait begins as the reveal starts, so the time spent typing comes out of it.
        co_await Seconds(effect.delayBeforeDeactivation);
        label->sceneObject->SetActive(false);
        Log::Info("DisplayText: Text prompt deactivated");
    }
}

void SetTextOneOff::SetAllText(const std::string& text) {
    Effects::SetText(textElements, text);
}
