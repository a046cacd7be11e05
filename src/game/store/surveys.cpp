#include "game/store/surveys.h"

#include "game/config/config_registration.h"

namespace Tarv {

REGISTER_CONFIG_TYPE(SurveyConfigs);

void SurveyScheduler::RegisterSurvey(const SurveyConfig& config) {
    if (std::ranges::count(_activeSurveys, config.surveyId, &SurveyConfig::surveyId) == 0)
        _activeSurveys.push_back(config);
}

} // namespace Tarv
