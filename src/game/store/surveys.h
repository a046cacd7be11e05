#pragma once

#include "engine/data/json.h"
#include "game/core/singleton.h"

namespace Tarv {

// TODO: Questions, display rules and rewards, and the manager and popup that offer a survey. None is shown yet.
class SurveyConfig {
public:
    FIELDS(surveyId, priority, frequency, title, description, showOnlyOnce)

    std::string surveyId;
    int priority = 0;  ///< Higher is offered first.
    int frequency = 0; ///< Days before it is offered again.
    std::string title;
    std::string description;
    bool showOnlyOnce = true;
};

class SurveyConfigs {
public:
    FIELDS(Surveys)

    std::vector<SurveyConfig> Surveys;
};

/// One answer.
class SurveyResponse {
public:
    FIELDS(surveyId, questionId, response, timestamp, metadata)

    std::string surveyId;
    std::string questionId;
    std::string response;
    DateTime timestamp;
    Json metadata = Json::Object();
};

/// The surveys that can be offered.
class SurveyScheduler : public Singleton<SurveyScheduler> {
public:
    /// The first registration of an id stays in force.
    void RegisterSurvey(const SurveyConfig& config);

    std::vector<SurveyConfig> _activeSurveys;
};

/// Offers surveys at quiet moments. An entry point of the bootstrap container.
class SurveyManager {
public:
    // TODO: Listen for the moments at which a survey may be offered.
    void Start() {}
    void Dispose() {}
};

} // namespace Tarv
