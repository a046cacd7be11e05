#pragma once

/// The last steps of the login's progress bar are taken by the scenes that load after it.
void ReportLoadStep(int step);
