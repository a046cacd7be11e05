#include "server/composition.h"

#include "services/errors.h"

namespace Server {

Routes BackEndRoutes(const Settings& settings, LibpqPool& pool, const NoticeListener& notices) {
    Routes routes;
    routes.dispatch = [](const std::string& operation, const std::string&, const Engine::Json&) -> Engine::Json {
        throw Services::RequestFailedError(Services::ErrorCode::NotFound, "There is no operation " + operation);
    };
    routes.identify = [](const std::string&) -> std::string {
        throw Services::AuthenticationError(Services::ErrorCode::Unauthorized, "The session token is not valid");
    };
    routes.health = [&pool, &notices, retries = settings.retries] {
        Transact(pool, retries, [](LibpqConnection& connection) { connection.Execute("SELECT 1"); });
        return Engine::Json(Engine::Json::Object{
            {"status", "ok"}, {"database", "ok"}, {"push", notices.IsListening() ? "ok" : "reconnecting"}});
    };
    return routes;
}

std::vector<Scheduler::Job> BackEndJobs() {
    return {};
}

} // namespace Server
