#pragma once

#include <string>

namespace Tarv {

/// Stands in a log for a token, an e-mail address or a provider's id.
inline constexpr const char* Hidden = "***";

/// The wallet's amount of a currency, for a service that takes 32 bits: it stops at their limit.
int ReportedBalance(const std::string& currency);

} // namespace Tarv
