#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Label;
} // namespace Engine

/// Shows a payout, such as +1,234, on its labels, and then deactivates them. A pooled caption has its label on the
/// root, so that this returns it to its pool.
class UniversalSuperTextMeshProChanger : public Component {
public:
    /// `amountText` is decimal digits.
    void StartText(const std::string& amountText);

    bool useDebugLogs = false;
    std::vector<Ref<Label>> _textMeshPros;
    float delayBeforeFadeOut = 1;
    bool deactivateAfterDelay = true;
    FIELDS(useDebugLogs, _textMeshPros, delayBeforeFadeOut, deactivateAfterDelay)

private:
    Routine DisplayText(std::string text);
    void Trace(LogLevel level, std::string_view message) const;
};

/// One caption of a `UniversalSuperTextMeshProPlayer`.
struct TextEffectSettings {
    std::string displayText;
    float initialDelay = 0;
    float delayBeforeDeactivation = 0;
    Ref<Label> textMeshPro;
    float revealDelay = 0;
    std::string colorGradientName;
    std::string outlineGradientName;
    bool useJitter = false;
    bool useWave = false;
    bool useBold = false;
    bool useItalic = false;
    float textSize = 0;             ///< 0 leaves the size alone.
    Color textColor = Color::Clear; ///< Clear leaves the colour alone.
    FIELDS(displayText, initialDelay, delayBeforeDeactivation, textMeshPro, revealDelay, colorGradientName,
           outlineGradientName, useJitter, useWave, useBold, useItalic, textSize, textColor)
};

/// Types out a list of decorated captions, one after another.
class UniversalSuperTextMeshProPlayer : public Component {
public:
    void Start() override { StartTextSequence(); }
    void StartTextSequence() { StartRoutine(PlayAll(effects)); }
    static std::string BuildRichText(const TextEffectSettings& effect);

    std::vector<TextEffectSettings> effects;
    FIELDS(effects)

private:
    Routine PlayAll(std::vector<TextEffectSettings> captions);
};

/// Lets an event write one text into several labels.
class SetTextOneOff : public Component {
public:
    void SetAllText(const std::string& text);
    void SetDefaultText() { SetAllText(newText); }

    std::vector<Ref<Label>> textElements;
    std::string newText = "Default Text";
    FIELDS(textElements, newText)
};
