/*
 * Start leads to CheckForReview, which starts a routine and then stores a mark in the device's
 * preferences. The routine awaits a ticket from the review service and launches the prompt with
 * it. A standard exception at either step is only logged, so callers never learn the outcome.
 */
#include "game/social/in_app_review.h"

#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "services/device/device.h"
#include "services/device/storage.h"

namespace Tarv::BQY {

// The store prompt of the tutorials is registered as "InAppReview".
REGISTER_COMPONENT_AS(InAppReview, "BQY.InAppReview");

namespace {

bool WasRequested() {
    // Only the exact value 2 counts: a missing key reads as 0, and a stored 1 would still let the
    // request go out.
    return Services::Prefs().GetInt(InAppReview::ReviewShownKey, 0) == InAppReview::Requested;
}

} // namespace

Ref<InAppReview> InAppReview::instance() {
    if (!_instance)
        _instance = Scenes::FindComponent<InAppReview>();
    if (!_instance) {
        // Awake makes it the instance.
        SceneObject::Create("InAppReviewManager")->AddComponent<InAppReview>();
    }
    return _instance;
}

void InAppReview::Awake() {
    Log::Info("InAppReview awake");
    // A second component removes its whole scene object and leaves the first in place.
    if (_instance && _instance.Get() != this) {
        Destroy(sceneObject);
        return;
    }
    _instance = this;
    Scenes::KeepAcrossScenes(sceneObject);
}

void InAppReview::Start() {
    Log::Info("InAppReview started");
    if (!WasRequested())
        CheckForReview();
}

void InAppReview::OnDestroy() {
    // A duplicate being destroyed must not clear the reference to the live one.
    if (_instance.Get() == this)
        _instance = nullptr;
}

void InAppReview::CheckForReview() {
    if (WasRequested())
        return;
    RequestStoreReview();
    // Before the outcome is known: a failed request is not made again.
    Services::Prefs().SetInt(ReviewShownKey, Requested);
}

// Neither reads nor writes the mark; the once-only rule holds only through CheckForReview.
void InAppReview::RequestStoreReview() {
    Log::Info("Requesting Review");
    StartRoutine(AndroidReview());
}

Routine InAppReview::AndroidReview() {
    std::string ticket;
    bool preloaded = false;
    try {
        ticket = co_await Services::Review().RequestFlow();
        preloaded = true;
    } catch (const std::exception&) {
    }
    // The flag decides, not the ticket's text, so an empty ticket is still launched.
    if (!preloaded) {
        Log::Info("Error: failed to preload the review prompt");
        co_return;
    }
    try {
        Services::Review().Launch(ticket);
    } catch (const std::exception&) {
        Log::Info("Error: review prompt failed to launch");
    }
}

} // namespace Tarv::BQY
