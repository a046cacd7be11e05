#include "game/binding/adaptor_base.h"

namespace Tarv {

std::string AdaptorBase::HelperFormatTimer(TimeSpan duration, bool simpleFormat, bool hideSeconds, bool hideDays) {
    return HelperFormatTimer(Saturate<int64_t>(duration.TotalSeconds()), simpleFormat, hideSeconds, hideDays);
}

std::string AdaptorBase::HelperFormatTimer(int64_t seconds, bool simpleFormat, bool hideSeconds, bool hideDays) {
    const int64_t total = std::max<int64_t>(seconds, 0);
    const int64_t days = hideDays ? 0 : total / 86'400;
    const int64_t hours = total / 3600 - days * 24;
    const int64_t minutes = total / 60 % 60;
    const auto write = [&](std::string_view simple, std::string_view withUnits) {
        return Format(simpleFormat ? simple : withUnits, days, hours, minutes, total % 60);
    };

    if (days > 0)
        return write("{0}:{1:D2}:{2:D2}", "{0}d {1}h");
    if (hours > 0 && hideDays && !hideSeconds)
        return write("{1}:{2:D2}:{3:D2}", "{1}h {2}m {3}s");
    if (hours > 0)
        return write("{1}:{2:D2}", "{1}h {2}m");
    if (hideSeconds)
        return write("{2:D2}", "{2}m");
    return write("{2:D2}:{3:D2}", minutes > 0 ? "{2}m {3}s" : "{3}s");
}

} // namespace Tarv
