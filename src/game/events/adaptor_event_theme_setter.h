#pragma once

#include "game/binding/adaptor_dynamic_base.h"

namespace Velvorn::Game::Common {
class AdaptorSlotsCollectTheme;
}

namespace Tarv {

class IEventSchedule;

/// Dresses one object, typically a row of a list, in the theme of a named event's current definition, and passes the
/// row's background type on to the theme.
class AdaptorEventThemeSetter : public AdaptorDynamicBase {
    DERIVED_FIELDS(AdaptorDynamicBase, eventName, themeAdaptor, enableDebugLogs)

public:
    NESTED_ENUM(BackgroundType, Primary = 0, Secondary = 1, None = 2);

    void OnEnable() override;
    /// The data is ignored: the theme comes from the schedule.
    void Adapt(const DataPointer&) override { SetThemeFromSchedule(); }
    void SetThemeFromSchedule();
    /// Runs the enable step again.
    void UpdateThemeButton();
    void SetBackgroundType(BackgroundType type);
    BackgroundType GetBackgroundType() const { return _backgroundType; }

    std::string eventName;
    Ref<Velvorn::Game::Common::AdaptorSlotsCollectTheme> themeAdaptor;
    bool enableDebugLogs = false;

private:
    template <class... Arguments>
    void Info(std::string_view format, const Arguments&... arguments) const;
    template <class... Arguments>
    void Warn(std::string_view format, const Arguments&... arguments) const;

    std::shared_ptr<IEventSchedule> _eventSchedule;
    BackgroundType _backgroundType = BackgroundType::Primary;
};

} // namespace Tarv
