#pragma once

#include "game/core/prelude.h"

/// Checks that the app can write and read files in its data folder and in the system's temporary folder, and logs
/// the outcome in "PermissionTester". Debug builds only: in release the check does nothing.
class PermissionTester : public Component {
public:
    static constexpr std::string_view LogName = "PermissionTester";

    /// Runs the check once on an object of its own, which goes afterwards.
    static void RunPermissionDiagnostics();
    /// The four tests with their lines.
    void TestPermissions();

private:
    static bool TestWritePermission(int folder);
    static bool TestReadPermission(int folder);
};
