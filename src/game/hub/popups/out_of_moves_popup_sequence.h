#pragma once

#include "game/config/common_settings.h"

namespace Engine {
class Button;
}

/// Walks a player who is out of Moves through the offers on screen, by pressing each offer's button when the popup of
/// the one before has closed. It does so once each time the Moves run out; after that it opens the store.
class OutOfMovesPopupSequence {
public:
    using Step = Tarv::BQY::OutOfMovesSequence;

    static void StartSequence();
    static void ResetAndStartSequence();
    static void ResetSequenceState();
    static std::vector<Step> BuildSequenceList();
    static std::vector<Ref<Button>> GetActiveButtonsForKey(const std::string& key);
    /// Presses the current step, or completes the chain.
    static void ClickNextButton();
    /// Ignored unless it is the key of the current step.
    static void ClickAllButtonsByKey(const std::string& key);
    static void ClickAllVipButtons() { ClickAllButtonsByKey("VIPButton"); }
    static std::string GetExpectedButtonKey(Step step);
    /// Its ancestors' names from the root down and its own, joined by "/".
    static std::string GetGameObjectPath(const SceneObject& object) { return object.Path(); }
    /// Presses the key's interactable buttons, chain or no chain.
    static void ClickButtonByKey(const std::string& key);

    /// The board's check of the Moves, with the balance it found. The chain shown ends its episode when Moves come
    /// in, above the lowest balance since: so a chain that a lowered bet brought while a few Moves remained counts
    /// for their running out, and the next attempt without Moves opens the moves store.
    static void OnMovesChecked(int64_t moves);

    static inline bool IsSequenceActive = false;
    /// Cleared when Moves come in while or after a chain shows (`OnMovesChecked`).
    static inline bool HasShownFullSequence = false;
    static inline Event<> OnSequenceEnded;

private:
    static void CompleteSequence();

    /// The lowest balance since the chain was shown, and the balance when it began.
    static inline int64_t lowestMovesSinceShown = 0;
    static inline int64_t movesWhenShown = 0;
    static inline std::vector<Step> currentOrder;
    static inline int currentIndex = 0;
};
