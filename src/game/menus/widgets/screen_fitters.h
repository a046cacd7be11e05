#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Canvas;
class LayoutElement;
} // namespace Engine

namespace Tarv {

/// Anchors its rectangle, whose parent must fill the screen, to the part that no notch or system bar covers.
class PinToSafeArea : public Component {
    FIELDS(safeSides, enableDebugLogs, ignoreIfOnlyCenterCutout, maxCutoutWidthPercent)

public:
    struct SafeAreaSides {
        FIELDS(top, bottom, left, right)

        bool top = true, bottom = true, left = true, right = true;
    };

    void ApplySafeArea();
    /// Whether the only notable cut-out is a small centred one.
    bool IsCenterCutout() const;

    void Start() override;
    void Update() override;

    SafeAreaSides safeSides;
    bool enableDebugLogs = false;
    bool ignoreIfOnlyCenterCutout = false; ///< The top then stays at the screen's edge.
    float maxCutoutWidthPercent = 0.165f;  ///< A fraction of the screen's width.

private:
    bool IsSmallAndCentered(const Rect& cutout) const;
    bool InsetsSuggestCenterCutout() const;
    void LogCutouts() const;

    template <class... Arguments>
    void Diagnose(std::string_view format, const Arguments&... arguments) const {
        if (enableDebugLogs)
            Log::Info("[PinToSafeArea] {0}: {1}", Name(), Format(format, arguments...));
    }

    Rect lastSafeArea;
};

ENUM(SizingStrategy, None, FullScreen);

/// Makes its rectangle cover the screen, whatever its parent.
class OverlaySizeFitter : public Component {
    FIELDS(strategy)

public:
    void ApplySelectedSizingStrategy();

    void Start() override { ApplySelectedSizingStrategy(); }

    SizingStrategy strategy = SizingStrategy::None;
};

} // namespace Tarv

namespace Velvorn::Game::UI {

/// Keeps the minimum width of its layout element at that of the safe area.
class SafeAreaLayoutElement : public Component {
public:
    void Awake() override;
    void OnRectChanged() override;

private:
    Ref<LayoutElement> _layoutElement;
    Ref<Canvas> _canvas;
};

/// Gives its canvas scaler the balance of width and height that the kit's configuration has for this screen.
class AdjustCanvasToResolution : public Component {
public:
    void Start() override;
};

} // namespace Velvorn::Game::UI
