#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace Tarv {

/// Forwards to the crash reporter. Until that has loaded, all it is given is dropped.
class CrashReporterCore {
public:
    /// A breadcrumb that goes with later reports.
    static void Log(std::string_view line);
    // These make a non-fatal report.
    static void LogException(std::string_view message);
    static void LogException(const std::exception& exception);
    static void SetCustomKey(const std::string& key, const std::string& value);
};

} // namespace Tarv
