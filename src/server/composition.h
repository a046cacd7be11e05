#pragma once

#include "server/push.h"
#include "server/routes.h"
#include "server/scheduler.h"
#include "server/settings.h"
#include "server/transactions.h"

namespace Server {

/// What the routes call: the back end's operations on a pooled connection, each call one transaction run again after
/// a conflict.
Routes BackEndRoutes(const Settings& settings, LibpqPool& pool, const NoticeListener& notices);

/// The back end's work on the clock.
std::vector<Scheduler::Job> BackEndJobs();

} // namespace Server
