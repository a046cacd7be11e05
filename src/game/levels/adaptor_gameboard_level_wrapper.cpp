/*
 * Fills one area card from a list entry and keeps its name, progress bar, tower pictures and lock
 * in step. Adapt is the entry point: it splits the header into a label and an area name, passes
 * the progress text on to the bar, and then applies the lock state. That order matters, because
 * the tower pictures chosen with the lock depend on the area name, the area index and the
 * completion flag set just before. Routines spread over frames move the bar, fade the lock away
 * and shrink the particles.
 */
#include "game/levels/adaptor_gameboard_level_wrapper.h"

#include "engine/animation/animator.h"
#include "engine/particles/particle_system.h"
#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/account/player_account_data.h"
#include "game/effects/fades/group_fades.h"
#include "game/hub/game_manager.h"
#include "game/hub/icons_database.h"
#include "game/levels/adaptor_list_gameboard_level_source.h"

namespace Velvorn::Game::UI {

using Entry = Tarv::BQY::AdaptorListGameboardLevelSource::GameboardLevelWrapper;

REGISTER_COMPONENT(AdaptorGameboardLevelWrapper);
REGISTER_CALLABLE(AdaptorGameboardLevelWrapper, SetLockedState);
REGISTER_CALLABLE(AdaptorGameboardLevelWrapper, FadeOutLockedView);
REGISTER_CALLABLE(AdaptorGameboardLevelWrapper, SetProgressBarFill);
REGISTER_CALLABLE(AdaptorGameboardLevelWrapper, PauseParticles);
REGISTER_CALLABLE(AdaptorGameboardLevelWrapper, TriggerFadeOut);

namespace {

void Write(const Ref<Label>& label, const std::string& text) {
    // A missing label is only reported, so the rest of the card is still filled in.
    if (!label)
        return Log::Warning("🎯 SendText: TextComponent is null for text '" + text + "'");
    label->SetText(text);
}

/// Two whole numbers around one "/".
std::optional<std::pair<int, int>> ParseProgress(const std::string& text) {
    const std::vector<std::string> parts = Split(text, '/');
    // Text such as 3/8/2 gives three parts and is rejected, while 3 / 8 passes because each part
    // is trimmed before it is parsed.
    if (parts.size() != 2)
        return std::nullopt;
    const auto completed = ParseInt(Trim(parts[0]));
    const auto total = ParseInt(Trim(parts[1]));
    if (!completed || !total)
        return std::nullopt;
    return std::pair{*completed, *total};
}

} // namespace

// Takes the part before the colon, so "Area 3: Harbour" gives "Area 3". Without a usable colon,
// "Area 7 Harbour" gives "Area 7" from its second word, and a header with no number there gives
// the fallback index.
std::string AdaptorGameboardLevelWrapper::ExtractAreaLabel(const std::string& header, int fallbackIndex) {
    const size_t colon = header.find(':');
    if (!header.empty() && colon != std::string::npos && colon > 0)
        return std::string(Trim(header.substr(0, colon)));
    if (header.starts_with("Area ")) {
        const std::vector<std::string> pieces = Split(header, ' ');
        if (pieces.size() > 1) {
            std::string number = pieces[1];
            while (!number.empty() && number.back() == ':')
                number.pop_back();
            if (const auto parsed = ParseInt(number))
                fallbackIndex = *parsed;
        }
    }
    return Format("Area {0}", fallbackIndex);
}

// The counterpart of ExtractAreaLabel: "Area 3: Harbour" gives "Harbour". A header with no colon,
// or with nothing after it, comes back whole. If only spaces follow the colon the result is empty,
// which Adapt replaces with the full header.
std::string AdaptorGameboardLevelWrapper::ExtractPlainAreaName(const std::string& header) {
    const size_t colon = header.find(':');
    if (header.empty() || colon == std::string::npos || colon + 1 >= header.size())
        return header;
    return std::string(Trim(header.substr(colon + 1)));
}

std::string AdaptorGameboardLevelWrapper::TowerIconName(const std::string& casinoName, bool active) {
    std::string clean = casinoName;
    // Icon names carry neither spaces nor apostrophes: "King's Court" with active set becomes
    // "KingsCourt-SagaTowerActive". Other characters are kept, so the area name must otherwise
    // match the icon name exactly.
    std::erase_if(clean, [](char c) { return c == ' ' || c == '\''; });
    return clean + (active ? "-SagaTowerActive" : "-SagaTowerDeactive");
}

void AdaptorGameboardLevelWrapper::OnEnable() {
    AdaptorDynamicBase::OnEnable();
    // Empties the bar only until the first valid progress text has arrived; after that, enabling
    // the card again keeps the fill it had reached.
    if (progressBar && !isProgressBarInitialized)
        progressBar->fillAmount = 0;
}

void AdaptorGameboardLevelWrapper::Adapt(const Tarv::DataPointer& element) {
    const auto entry = std::dynamic_pointer_cast<Entry>(element);
    // An entry of another type leaves the card exactly as it was.
    if (!entry)
        return Log::Error("❌ GAMEBOARD ADAPTER: Failed to cast element");
    const std::string header = entry->HeaderText().empty() ? Format("Area {0}", entry->Level()) : entry->HeaderText();
    // Entry levels count from 1 and the saved casino index from 0, so level 4 becomes index 3.
    // ShowTowerPictures compares the two, so this has to be set before SetLockedState.
    _areaZeroBasedIndex = std::max(0, entry->Level() - 1);
    // Cards are made from one template; the name tells them apart in the log and to the test driver.
    sceneObject->name = Format("AreaCard{0}", entry->Level());
    const std::string label = ExtractAreaLabel(header, entry->Level());
    std::string name = ExtractPlainAreaName(header);
    if (name.empty())
        name = header;
    // Must be set before SetLockedState, which skips the tower pictures while the name is empty.
    currentCasinoName = name;
    Write(totalXpText, label);
    for (const Ref<Label>& text : {unlockableNameTagText, descriptionText, unlockableNameTagTextDescriptionReveal})
        Write(text, name);
    // Comes before the lock state because it also sets the completion flag that decides whether
    // the locked overlay may show.
    SetProgressText(entry->ProgressText());
    // These are cleared directly rather than through Write, so a card without them logs no
    // warning.
    for (const Ref<Label>& text : {levelText, levelRequirementText}) {
        if (text)
            text->SetText("");
    }
    SetLockedState(!entry->IsUnlocked());
    if (UpNext)
        UpNext->SetActive(false);
    if (!unlockableIcons.empty() && unlockableIcons.front())
        unlockableIcons.front()->sceneObject->SetActive(true);
    Log::Info("🎯 GAMEBOARD ADAPTER: '{0}' label='{1}' name='{2}' progress='{3}' unlocked={4}", sceneObject->name,
              label, name, entry->ProgressText(), entry->IsUnlocked());
}

// --- Progress ---

void AdaptorGameboardLevelWrapper::SetProgressText(const std::string& newText) {
    if (!progressText)
        return;
    progressText->SetText(newText);
    UpdateProgressBarFromText(newText);
}

void AdaptorGameboardLevelWrapper::UpdateProgressBarFromText(const std::string& text) {
    try {
        if (!progressBar || text.empty() || !Contains(text, '/'))
            return;
        const auto progress = ParseProgress(text);
        // A total below 1 is dropped here, which also keeps the division below from dividing by
        // zero.
        if (!progress || progress->second < 1)
            return;
        const auto [completed, total] = *progress;
        _areaCompletedByProgress = completed >= total;
        // "3/8" fills the bar to 0.375; a count above the total, such as "9/8", is held at 1 and
        // still counts as completed.
        const float target = std::clamp(static_cast<float>(completed) / static_cast<float>(total), 0.0f, 1.0f);
        constexpr float Seconds = 0.8f;
        // The exchange reads the old flag and sets it in one step, so only the first valid text
        // starts from an empty bar. Later texts move on from the current fill, and a difference of
        // 0.01 or less is applied at once without animation.
        if (!std::exchange(isProgressBarInitialized, true)) {
            progressBar->fillAmount = 0;
            if (target > 0)
                RestartRoutine(progressBarAnimationCoroutine, AnimateProgressBarFill(0, target, Seconds));
        } else if (std::abs(target - progressBar->fillAmount) > 0.01f) {
            RestartRoutine(progressBarAnimationCoroutine,
                           AnimateProgressBarFill(progressBar->fillAmount, target, Seconds));
        } else {
            progressBar->fillAmount = target;
            Log::Info("🎯 WRAPPER PROGRESS BAR INSTANT (via SetProgressText): {0} = {1} -> fillAmount={2:F3}",
                      sceneObject->name, text, target);
        }
    } catch (const std::exception&) {
    }
}

Routine AdaptorGameboardLevelWrapper::AnimateProgressBarFill(float fromFill, float toFill, float duration) {
    if (!progressBar)
        co_return;
    for (float elapsed = 0; elapsed < duration;) {
        elapsed += Time::Delta();
        const float t = elapsed / duration;
        // Fast at first and slowing towards the end: halfway through the time, the bar has covered
        // 0.75 of the distance.
        const float eased = std::clamp(1 - (1 - t) * (1 - t), 0.0f, 1.0f);
        progressBar->fillAmount = fromFill + (toFill - fromFill) * eased;
        co_await NextFrame();
    }
    // The last frame usually overruns the duration, and the curve turns down again past its end,
    // so the exact target is written here. The handle is then cleared to show that no animation is
    // running.
    progressBar->fillAmount = toFill;
    progressBarAnimationCoroutine = {};
}

void AdaptorGameboardLevelWrapper::SetProgressBarFill(float fillAmount) {
    if (progressBar)
        progressBar->fillAmount = std::clamp(fillAmount, 0.0f, 1.0f);
}

void AdaptorGameboardLevelWrapper::SetProgressBarScale(float scale, bool allowOverride) {
    if (!progressBarContainer)
        return;
    progressBarContainer->transform->SetLocalScale(scale);
    // Passing false for allowOverride pins the scale: SetLockedState then leaves the bar's holder
    // alone until a call with true releases it.
    progressBarScaleOverride = !allowOverride;
}

// --- The lock ---

Ref<SceneObject> AdaptorGameboardLevelWrapper::lockedView() const {
    // The first view that is set wins; the single older reference serves only when the list yields
    // none.
    for (const Ref<SceneObject>& view : lockedViews) {
        if (view)
            return view;
    }
    return legacyLockedView;
}

void AdaptorGameboardLevelWrapper::SetLockedState(bool isLocked) {
    // An earlier fade may have left these graphics transparent, so they are made opaque before the
    // views are shown.
    if (isLocked)
        NormalizeLockedGraphicsAlpha(1);
    // Once the list has entries it alone decides what is switched here; the single older view is
    // used only with an empty list.
    if (!lockedViews.empty()) {
        for (const Ref<SceneObject>& view : lockedViews) {
            if (view)
                view->SetActive(isLocked);
        }
    } else if (legacyLockedView) {
        legacyLockedView->SetActive(isLocked);
    }
    if (progressBarScaleOverride) {
        Log::Info("🎯 {0}: the bar's holder is left alone", sceneObject->name);
    } else if (progressBarContainer) {
        progressBarContainer->transform->SetLocalScale(isLocked ? 0.0f : 1.0f);
        progressBarContainer->SetActive(!isLocked);
    }
    if (!currentCasinoName.empty())
        ShowTowerPictures(isLocked);
    // On unlocking, opacity is restored after the views are hidden, ready for the next time they
    // are shown.
    if (!isLocked)
        NormalizeLockedGraphicsAlpha(1);
}

void AdaptorGameboardLevelWrapper::ShowTowerPictures(bool isLocked) {
    try {
        const Ref<IconsDatabase> icons =
            GameManagerVavuzZevod3::Exists() ? GameManagerVavuzZevod3::Instance()->iconsDatabase : nullptr;
        const auto sprite = [&](bool active) {
            return icons ? icons->GetSprite(TowerIconName(currentCasinoName, active)) : nullptr;
        };
        if (_imageAreaPreview) {
            // When the icon is missing, the picture already on the card stays.
            if (const Ref<Sprite> picture = sprite(!isLocked))
                _imageAreaPreview->sprite = picture;
            else
                Log::Warning("🎨 AREA PREVIEW SPRITE: Missing main icon '" +
                             TowerIconName(currentCasinoName, !isLocked) + "' for '" + currentCasinoName + "'");
        }
        if (_lockedImageAreaPreview) {
            const Ref<Sprite> locked = sprite(false);
            // Without its icon the overlay is switched off, whatever the lock state, instead of
            // showing an earlier picture.
            if (!locked) {
                _lockedImageAreaPreview->sceneObject->SetActive(false);
                Log::Warning("🎨 LOCKED PREVIEW SPRITE: Missing deactive icon '" +
                             TowerIconName(currentCasinoName, false) + "' for '" + currentCasinoName +
                             "' → overlay disabled");
                return;
            }
            _lockedImageAreaPreview->sprite = locked;
            const int farthest = Tarv::PlayerAccountData::Instance().TryGetInt("FarthestUnlockedCasinoIndex", 0);
            // The overlay needs all three: the card is locked, its area is not the farthest
            // unlocked one, and its progress is not complete. With a saved index of 3, the level 4
            // card shows no overlay even while locked.
            _lockedImageAreaPreview->sceneObject->SetActive(isLocked && farthest != _areaZeroBasedIndex &&
                                                            !_areaCompletedByProgress);
        }
    } catch (const std::exception& error) {
        Log::Info("🎨 AREA PREVIEW SPRITE ERROR: {0} casinoName='{1}' locked={2} error={3}", sceneObject->name,
                  currentCasinoName, isLocked, error.what());
    }
}

// Inactive children are included because the views may be hidden when their opacity is reset. A
// graphic reachable by two routes appears twice, which does not matter as both entries are given
// the same values.
std::vector<Ref<Graphic>> AdaptorGameboardLevelWrapper::LockedGraphics() const {
    std::vector<Ref<Graphic>> graphics;
    if (_lockedImageAreaPreview)
        graphics.push_back(_lockedImageAreaPreview);
    for (const Ref<SceneObject>& view : {legacyLockedView}) {
        if (view)
            std::ranges::copy(view->GetComponentsInChildren<Graphic>(Include::Inactive), std::back_inserter(graphics));
    }
    for (const Ref<SceneObject>& view : lockedViews) {
        if (view)
            std::ranges::copy(view->GetComponentsInChildren<Graphic>(Include::Inactive), std::back_inserter(graphics));
    }
    return graphics;
}

void AdaptorGameboardLevelWrapper::NormalizeLockedGraphicsAlpha(float alpha) {
    for (const Ref<Graphic>& graphic : LockedGraphics())
        graphic->color.a = alpha;
}

void AdaptorGameboardLevelWrapper::FadeOutLockedView(float duration) {
    StartRoutine(FadeOutLockedViewRoutine(duration));
}

Routine AdaptorGameboardLevelWrapper::FadeOutLockedViewRoutine(float duration) {
    // Graphics and colours are captured once and share indexes, which the restoring loop at the
    // end relies on.
    const std::vector<Ref<Graphic>> graphics = LockedGraphics();
    std::vector<Color> colours;
    for (const Ref<Graphic>& graphic : graphics)
        colours.push_back(graphic->color);
    // With a duration of 0.5 seconds, alpha is 0.75 after 0.125. A duration of 0 or less skips the
    // loop, and with it the division, and the views are hidden at once.
    for (float t = 0; t < duration;) {
        t += Time::Delta();
        const float alpha = 1 - std::clamp(t / duration, 0.0f, 1.0f);
        for (const Ref<Graphic>& graphic : graphics) {
            // Tested again on each frame, since the card can change while the routine waits.
            if (graphic)
                graphic->color.a = alpha;
        }
        co_await NextFrame();
    }
    // The views are hidden before their colours are restored; the other way round, the lock could
    // flash back at full opacity.
    if (legacyLockedView)
        legacyLockedView->SetActive(false);
    for (const Ref<SceneObject>& view : lockedViews) {
        if (view)
            view->SetActive(false);
    }
    if (_lockedImageAreaPreview)
        _lockedImageAreaPreview->sceneObject->SetActive(false);
    for (size_t index = 0; index < graphics.size(); ++index) {
        if (graphics[index])
            graphics[index]->color = Color(colours[index].r, colours[index].g, colours[index].b, 1);
    }
    // Completes the unlock: the bar's holder returns unless its scale is pinned, and the tower
    // picture changes to the active one.
    SetLockedState(false);
}

// --- Effects ---

void AdaptorGameboardLevelWrapper::PauseParticles() {
    TriggerFadeOut();
    for (const Ref<ParticleSystem>& particles : particleImages) {
        if (!particles)
            continue;
        // Pausing freezes the particles in place, so the shrinking scale is what makes them
        // disappear.
        particles->Pause();
        StartRoutine(ShrinkParticle(particles->transform));
    }
}

// The transform is taken by value, so the routine holds its own reference across frames instead of
// one that could dangle after the caller's loop moves on.
Routine AdaptorGameboardLevelWrapper::ShrinkParticle(Ref<Transform> target) {
    const Vector3 from = target->LocalScale();
    constexpr float Seconds = 0.3f;
    for (float elapsed = 0; elapsed < Seconds;) {
        elapsed += Time::Delta();
        // Each step scales the size measured at the start, not the current one, so the shrink is
        // linear: after 0.1 of the 0.3 seconds, two thirds of the size remain.
        target->SetLocalScale(from * (1 - std::clamp(elapsed / Seconds, 0.0f, 1.0f)));
        co_await NextFrame();
    }
    target->SetLocalScale(Vector3(0));
}

void AdaptorGameboardLevelWrapper::TriggerFadeOut() {
    if (UIFadeAndScale)
        UIFadeAndScale->ManualFadeOut();
}

} // namespace Velvorn::Game::UI
