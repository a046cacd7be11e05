#pragma once

#include <string>

namespace Tarv {

/// One of the sources that UnlockablesDatabase asks whether a feature is open.
class IUnlockChecker {
public:
    virtual ~IUnlockChecker() = default;

    /// A checker that answers true appends its reason to `logBuilder`, which may be null.
    virtual bool CheckUnlock(const std::string& unlockKey, const std::string& normalizedKey,
                             std::string* logBuilder) = 0;
};

} // namespace Tarv
