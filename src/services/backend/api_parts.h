#pragma once

// The table's parts, each in a file of its own.

#include "services/backend/api.h"

namespace Services::Api {

void AddCloudOperations(std::vector<Operation>& operations);
void AddSocialOperations(std::vector<Operation>& operations);
void AddLeaderboardOperations(std::vector<Operation>& operations);
void AddStoreOperations(std::vector<Operation>& operations);

} // namespace Services::Api
