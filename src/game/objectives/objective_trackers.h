#pragma once

#include "game/core/singleton.h"

namespace Tarv {

class ObjectiveOwnedElement;

/// Counts the progress of one owned objective from game events.
class IObjectiveTracker : public Object {
public:
    ~IObjectiveTracker() override = default;
    virtual void Init(ObjectiveOwnedElement& owner) = 0;
    virtual void Destroy() = 0;
    virtual void CalcProgress(int& start, int& end, int& progress) const = 0;
    virtual bool CanDeeplink() const = 0;
};

/// The tracker's declaration: the display name is what an objective's `ReasonId` holds.
struct ObjectiveTrackerAttribute {
    std::string Id, DisplayName, Description;
};

struct ObjectiveTrackerInfo {
    std::string ID; ///< The display name.
    std::string Description;
    std::function<std::unique_ptr<IObjectiveTracker>()> TrackerType;
    /// False for a class that is not a tracker.
    bool IsTracker = true;
};

/// Progress is the owner's own `Progress`, measured against its definition's goal. The owner calls `Destroy` before it
/// drops the tracker, since this destructor cannot reach a derived one.
class ObjectiveTrackerBase : public IObjectiveTracker {
public:
    void CalcProgress(int& start, int& end, int& progress) const override;
    bool CanDeeplink() const override { return false; }
    void Init(ObjectiveOwnedElement& objective) override { owner = &objective; }
    void Destroy() override {}

protected:
    /// Raises the completed event when this carries the progress to the goal.
    void AddProgress(int progress);
    void SetProgress(int progress);

    ObjectiveOwnedElement* owner = nullptr; ///< The objective owns its tracker, so it outlives it.
};

/// Counts the player's logins: a start of the objectives after an account load, or the game coming back to the front on
/// another day than the last login's. Logins count once a day, and only for an objective whose time they fall in: a
/// day's page counts the login of its own day, not those of the days before or after it. The day counted last is kept
/// with the objective, so that it holds across relaunches and kills.
class ObjectiveTrackerLogin : public ObjectiveTrackerBase {
public:
    static ObjectiveTrackerAttribute Attribute() {
        return {"core.session.login", "Login", "Tracks when a player logs into the game"};
    }
    /// The player logs in now: the objectives start after an account load.
    static void NoteLogin();
    /// The game came back to the front: a login when the day changed since the last one.
    static void NoteReturn();

    void Init(ObjectiveOwnedElement& objective) override;
    void Destroy() override;
    void OnObjectivesInitialized();

private:
    /// Counts the latest login, unless its day was counted or it fell outside this objective's time.
    void CountLogin();
};

/// Tracker classes by display name, filled once per process.
class ObjectiveTrackerRegistry : public Singleton<ObjectiveTrackerRegistry> {
public:
    struct Declaration {
        ObjectiveTrackerAttribute attribute;
        std::function<std::unique_ptr<IObjectiveTracker>()> create;
    };
    /// The tracker classes of one part of the code, in declaration order.
    using Module = std::pair<std::string, std::vector<Declaration>>;

    static void Initialize();
    static std::vector<std::string> GetAllObjectiveTrackers();
    static std::vector<std::pair<std::string, std::string>> GetAllObjectiveTrackersWithNames();
    /// The framework's trackers and the game's.
    static std::vector<Module> RelevantModules();

    void RegisterAllTrackersFromRelevantAssemblies();
    void RegisterAllTrackersFromAssembly(const Module& module);
    void RegisterTracker(ObjectiveTrackerInfo info);
    std::unique_ptr<IObjectiveTracker> CreateTracker(ObjectiveOwnedElement& objective) const;
    bool IsRegistered(std::string_view id) const { return _registeredTrackers.contains(std::string(id)); }

    std::map<std::string, ObjectiveTrackerInfo> _registeredTrackers;
    static inline bool initialized = false;
};

template <class T>
ObjectiveTrackerRegistry::Declaration DeclareTracker() {
    return {T::Attribute(), [] { return std::make_unique<T>(); }};
}

} // namespace Tarv
