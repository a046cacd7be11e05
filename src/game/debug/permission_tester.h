#pragma once

#include "game/core/debug_logs.h"

/// Checks that the app can write and read files in its data folder and in the system's temporary folder, and logs
/// the outcome in "PermissionTester".
class PermissionTester {
public:
    // TODO: The storage probe that writes, reads back and deletes a file in each folder is not built yet; until then
    // the check reports that it could not run.
    static void RunPermissionDiagnostics() {
        DebugLogs::AddError("PermissionTester", "An error occurred during permission diagnostics.");
    }
};
