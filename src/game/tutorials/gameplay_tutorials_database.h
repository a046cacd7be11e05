#pragma once

#include "game/core/asset_singleton.h"
#include "game/core/prelude.h"
#include "game/tutorials/sequences.h"

#include <deque>
#include <typeindex>

namespace Engine {
class Image;
}

namespace Game::Tutorials {

/// The colours of a row of the tutorial editor.
struct ColorScheme {
    FIELDS(ColorTheme, categoryColor, eventColor, actionColor)

    NESTED_ENUM(ColorThemes, Tropical = 0, Sepia = 1, Passion = 2, OrangeTheme = 3, Custom = 4);

    void UpdateColors();

    ColorThemes ColorTheme = ColorThemes::Tropical;
    Color categoryColor = {0, 1, 1, 1};
    Color eventColor = {0, 1, 0, 1};
    Color actionColor = {1, 0, 1, 1};
};

/// One step of a gameplay tutorial: an action, with its delay, its skip rules and its analytics.
struct TutorialAction {
    FIELDS(tutorialAction, delayAfterAction, bypassActionIfQueued, LogMetrics, DataMetricString, UserActionMetricString,
           useSkipCondition, skipConditionKeyPlayerAccountData, colorScheme, actionIndex)

    /// Runs the action once, unless a rule skips it; `wasSkipped` tells which.
    void Execute(bool isQueued);
    std::string GetActionName() const;
    std::string GetActionNameWithIndex() const;

    std::shared_ptr<Tarv::ITutorialAction> tutorialAction;
    float delayAfterAction = 0; ///< Game seconds.
    bool bypassActionIfQueued = false;
    bool LogMetrics = false;
    std::string DataMetricString;
    std::string UserActionMetricString;
    bool useSkipCondition = false;
    std::string skipConditionKeyPlayerAccountData; ///< An account bool that skips the step while it is true.
    std::optional<ColorScheme> colorScheme;
    int32_t actionIndex = 0; ///< From 1, as the lines show it.
    bool wasSkipped = false;
};

/// A named list of steps, played by one routine.
struct TutorialEvent {
    FIELDS(eventName, tutorialActions, colorScheme)

    /// Holds the event while a wait is under way; the waiting action clears it.
    bool waitForAction = false;
    bool isExecuting = false;
    std::string eventName;
    std::vector<TutorialAction> tutorialActions;
    ColorScheme colorScheme;

    /// `isQueued` skips the steps that are bypassed when queued; `skipSteps` counts from the start.
    Routine ExecuteEvent(bool isQueued, int32_t skipSteps);
    std::string GetEventFoldoutName() const { return eventName.empty() ? "Event Settings" : eventName; }
    void BeginActionElementGUI(int index);
};

struct TutorialCategory {
    FIELDS(categoryName, events, colorScheme)

    std::string categoryName;
    std::vector<TutorialEvent> events;
    ColorScheme colorScheme;
};

struct TutorialEvent;

/// What the lines of a wait kind can tell: the step's position, the event's size and gate, and the skip count.
struct TutorialWaitContext {
    Tarv::ITutorialAction& action;
    const TutorialEvent& event;
    int step = 0;
    int count = 0;
    int skipped = 0;
    int polls = 0; ///< Those that kept waiting, so far.
};

/// How the runner holds an event on one kind of wait. Each wait class describes itself with
/// `REGISTER_TUTORIAL_WAIT`; the runner tests a step's action against every kind, in `order`.
struct TutorialWaitKind {
    using Lines = std::function<void(const TutorialWaitContext&)>;

    /// The place of the kind among the others.
    int order = 0;
    /// The poll also needs the event's gate cleared by the action.
    bool gate = true;
    /// The action's immediate part runs again once the gate is up.
    bool again = false;
    /// The lines' middles: "Waiting for " + start, and the end as it stands. Empty: no line.
    std::string startPhrase;
    std::string endPhrase;
    /// Whether the action is of this kind, and whether its wait is over.
    std::function<bool(Tarv::ITutorialAction&)> isKind;
    std::function<bool(Tarv::ITutorialAction&)> condition;
    /// Lines of its own, for the kinds that have them: in place of the start line, before the gate rises, after the
    /// second run, at each poll that keeps waiting, and in place of the end line.
    std::function<std::string(const TutorialWaitContext&)> startLine;
    Lines beforeGate, afterAgain, onStillWaiting, onPassed;

    static bool Register(TutorialWaitKind kind);
    /// In order.
    static const std::vector<TutorialWaitKind>& All();
};

/// The lines of the match wait: its detection, the loop's entry, every hundredth poll, and its exit.
TutorialWaitKind WithMatchWaitLines(TutorialWaitKind kind);
/// The lines of the combo wait, at every poll.
TutorialWaitKind WithComboWaitLines(TutorialWaitKind kind);

/// Makes `Class` a wait kind: `REGISTER_TUTORIAL_WAIT(Tarv::WaitForX, {.order = 6, ...}, [](auto& w) { ... })`.
#define REGISTER_TUTORIAL_WAIT(Class, kind, condition)                                                                 \
    AT_STARTUP(::Game::Tutorials::TutorialWaitKind::Register(                                                          \
        ::Game::Tutorials::MakeWaitKind<Class>(::Game::Tutorials::TutorialWaitKind kind, condition)))

template <class Action, class Condition>
TutorialWaitKind MakeWaitKind(TutorialWaitKind kind, Condition condition) {
    kind.isKind = [](Tarv::ITutorialAction& action) { return dynamic_cast<Action*>(&action) != nullptr; };
    kind.condition = [condition](Tarv::ITutorialAction& action) { return condition(dynamic_cast<Action&>(action)); };
    return kind;
}

/// The gameplay tutorials: categories of named events that features start by name. Events play one after another
/// through a queue, or at once beside it when asked to bypass it.
class GameplayTutorialsDatabase : public Tarv::CatalogAssetSingleton<GameplayTutorialsDatabase> {
    FIELDS(tutorialCategories, colorScheme, editOriginalDatabase)

public:
    void OnLoaded() override;

    /// Looks up by names in any case, making the runtime copy on first use.
    TutorialEvent* GetTutorialEvent(const std::string& categoryName, const std::string& eventName);
    void StartTutorialEvent(Ref<Component> owner, const std::string& categoryName, const std::string& eventName,
                            bool bypassQueue, int32_t skipSteps);
    void CheckTutorials();
    void StartTutorial(const std::string& stepName);
    bool IsTutorialRunningOrQueued(const std::string& categoryName, const std::string& eventName);
    bool IsAnyTutorialRunning();
    void ResetAllTutorialStates();
    void ResetAllWaitActions();
    Routine ExecuteEventInCategory(std::string categoryName, std::string eventName);
    Routine ExecuteTutorialImmediately(TutorialEvent* tutorialEvent, int32_t skipSteps);
    GameplayTutorialsDatabase* GetDatabase() const { return _runtimeDatabase; }
    std::vector<std::string> GetAllCategoryNames() const;
    std::vector<std::string> GetAllStepNames(const std::string& categoryName) const;
    /// The editor's rows: tinted with their category's colour, then white again.
    void BeginCategoryGUI(int index);
    void EndCategoryGUI(int index);
    Color CurrentGUIColor() const { return guiColor; }

    std::vector<TutorialCategory> tutorialCategories;
    ColorScheme colorScheme;
    /// The asset itself changes while playing; otherwise a copy of it does.
    bool editOriginalDatabase = false;

    /// While a routine plays the queue: every start that does not bypass it waits in it.
    bool IsProcessingQueue = false;

    struct PendingTutorial {
        Ref<Component> owner;
        std::string category;
        std::string eventName;
        int32_t skipSteps = 0;
    };
    std::deque<PendingTutorial> pendingTutorials;

private:
    Routine ExecuteTutorialAndProcessQueue(std::string category, std::string eventName, int32_t skipSteps);
    Routine ExecuteBypassedTutorialAndProcessQueue(std::string category, std::string eventName, int32_t skipSteps);
    /// Plays one event of the runtime copy; an exception ends only that event, with its flags down.
    Routine PlayGuarded(std::string category, std::string eventName, bool isQueued, int32_t skipSteps,
                        std::string routineName);
    bool CreateRuntimeDatabase();
    int InstanceId() const;

    GameplayTutorialsDatabase* _runtimeDatabase = nullptr;
    Color guiColor = Color::White;
    std::unique_ptr<GameplayTutorialsDatabase> runtimeClone;
};

/// No finder knows the database: the scene manager holds it.
struct GameplayTutorialsFinder {
    static GameplayTutorialsDatabase* FindGameplayTutorialsDatabase() { return nullptr; }
};

} // namespace Game::Tutorials

/// Hides its objects while a gameplay tutorial event plays, outside turn-based play.
class CheckGameplayTutorialsDatabaseOnEnable : public Component {
    FIELDS(tutorialEventName, gameObjectsToDisable, imagesToDisable)

public:
    std::string tutorialEventName = "after-raid-minigame";
    std::vector<Ref<SceneObject>> gameObjectsToDisable;
    std::vector<Ref<Image>> imagesToDisable;

private:
    void OnEnable() override;
};
