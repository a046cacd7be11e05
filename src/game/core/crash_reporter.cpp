/*
 * Passes each call on only while the loader's flag is set, reading it anew every time. Nothing is
 * queued, so a key set too early has to be set again.
 */
#include "game/core/crash_reporter.h"

#include "game/online/cloud_startup.h"
#include "services/cloud/analytics.h"

namespace Tarv {

void CrashReporterCore::Log(std::string_view line) {
    if (CrashReporterLoader::IsCrashReporterInitialized)
        Services::CrashReports().Log(std::string(line));
}

// Wraps the text and leaves the flag check to the other overload.
void CrashReporterCore::LogException(std::string_view message) {
    LogException(std::runtime_error(std::string(message)));
}

void CrashReporterCore::LogException(const std::exception& exception) {
    if (CrashReporterLoader::IsCrashReporterInitialized)
        Services::CrashReports().LogException(exception);
}

void CrashReporterCore::SetCustomKey(const std::string& key, const std::string& value) {
    if (CrashReporterLoader::IsCrashReporterInitialized)
        Services::CrashReports().SetCustomKey(key, value);
}

} // namespace Tarv
