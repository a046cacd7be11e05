/*
 * Probes the app's data folder and the temporary folder for write and read access and logs one
 * line for each result. The static entry point hangs the component on a throwaway scene object,
 * runs the four probes and removes the object again. A probe reports failure by throwing, which
 * the two test methods turn into false, so one refused folder does not keep the others from being
 * tried.
 */
#include "game/debug/permission_tester.h"

#include "engine/scene/register.h"
#include "game/core/debug_logs.h"

#if BRISQUAY_DEBUG
#include "services/device/storage_probe.h"
#endif

// Stands outside the debug guard, so the component is registered in release builds too.
REGISTER_COMPONENT(PermissionTester);

#if BRISQUAY_DEBUG

namespace {

using Services::ProbedFolder;

void Info(const std::string& line) {
    DebugLogs::Add(PermissionTester::LogName, line, DebugLogs::ShouldLogToCrashReporter::UseDefault);
}

void Error(const std::string& line) {
    DebugLogs::AddError(PermissionTester::LogName, line, DebugLogs::ShouldLogToCrashReporter::UseDefault);
}

} // namespace

void PermissionTester::RunPermissionDiagnostics() {
    const Ref<SceneObject> host = SceneObject::Create("TempPermissionTest");
    // Declared before the try block, so the object is removed on the normal way out and also after
    // an exception was caught.
    Finally remove([host] { DestroyImmediate(host); });
    try {
        host->AddComponent<PermissionTester>()->TestPermissions();
    } catch (const std::exception& error) {
        Error("An error occurred during permission diagnostics.");
        Log::Error("{0}", error.what());
    }
}

void PermissionTester::TestPermissions() {
    const std::string data = Services::Storage().PathOf(ProbedFolder::Data);
    const std::string temporary = Services::Storage().PathOf(ProbedFolder::Temporary);
    // The header declares the tests with plain integers and does not know the enum, whose include
    // is limited to debug builds. The tests cast the number back.
    const auto data_ = static_cast<int>(ProbedFolder::Data);
    const auto temporary_ = static_cast<int>(ProbedFolder::Temporary);
    Info("Testing permissions...");
    if (TestWritePermission(data_))
        Info("Write access to Persistent Data Path (" + data + ") confirmed.");
    else
        Error("No write access to Persistent Data Path (" + data + ").");
    if (TestWritePermission(temporary_))
        Info("Write access to Temporary Path (" + temporary + ") confirmed.");
    else
        Error("No write access to Temporary Path (" + temporary + ").");
    if (TestReadPermission(data_))
        Info("Read access to Persistent Data Path (" + data + ") confirmed.");
    else
        Error("No read access to Persistent Data Path (" + data + ").");
    if (TestReadPermission(temporary_))
        Info("Read access to Temporary Path (" + temporary + ") confirmed.");
    else
        Error("No read access to Temporary Path (" + temporary + ").");
    Info("Permission tests complete.");
}

bool PermissionTester::TestWritePermission(int folder) {
    try {
        Services::Storage().ProbeWrite(static_cast<ProbedFolder>(folder));
        return true;
    } catch (const std::exception& error) {
        Log::Warning("Write test failed: {0}", error.what());
        return false;
    }
}

bool PermissionTester::TestReadPermission(int folder) {
    try {
        Services::Storage().ProbeRead(static_cast<ProbedFolder>(folder));
        return true;
    } catch (const std::exception& error) {
        Log::Warning("Read test failed: {0}", error.what());
        return false;
    }
}

#else

// Release builds keep the same methods, so callers need no guard of their own. False here means
// that nothing was tested.
void PermissionTester::RunPermissionDiagnostics() {}
void PermissionTester::TestPermissions() {}
bool PermissionTester::TestWritePermission(int) {
    return false;
}
bool PermissionTester::TestReadPermission(int) {
    return false;
}

#endif
