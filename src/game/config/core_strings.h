/*
 * Groups the framework's texts by topic into nested structs and holds one instance of each group
 * beside a plain account name. Every struct names its own members through FIELDS, so a walk over
 * the outer class meets the groups first and the single texts inside them.
 */
#pragma once

#include "game/core/localized_string.h"

namespace Tarv {

/// The framework's own texts.
class CoreStringsData {
    // A new group needs both an entry here and a member below, since the list is what names the
    // members to a field visitor.
    FIELDS(DefaultAccountName, DateTime, Purchase, Services)

public:
    struct DateTimeStrings {
        // Each unit has separate singular and plural texts.
        FIELDS(DayString, DaysString, HourString, HoursString, MinuteString, MinutesString, SecondString, SecondsString)

        SerializableLocalizedString DayString, DaysString, HourString, HoursString, MinuteString, MinutesString,
            SecondString, SecondsString;
    };

    struct PurchaseStrings {
        FIELDS(PurchaseUnaffordableMessage, PurchasePending, PurchaseProductUnavailable, PurchaseInvalidStore,
               PurchaseCanceled, PurchaseDeclined, PurchaseDuplicate, PurchaseCouldNot, PurchaseUnknownError,
               StoreBadgeNew, StoreBadgeSale, StoreBadgePercentValue)

        SerializableLocalizedString PurchaseUnaffordableMessage, PurchasePending, PurchaseProductUnavailable,
            PurchaseInvalidStore, PurchaseCanceled, PurchaseDeclined, PurchaseDuplicate, PurchaseCouldNot,
            PurchaseUnknownError, StoreBadgeNew, StoreBadgeSale, StoreBadgePercentValue;
    };

    struct ServicesStrings {
        FIELDS(VantelFetchFailedMessage, NotConnectedToInternetMessage, FacebookLoginFailedMessage,
               FacebookLoginAlreadyLinkedMessage, LeaderboardFetchError)

        SerializableLocalizedString VantelFetchFailedMessage, NotConnectedToInternetMessage, FacebookLoginFailedMessage,
            FacebookLoginAlreadyLinkedMessage, LeaderboardFetchError;
    };

    // A plain string, unlike the localized texts in the groups.
    std::string DefaultAccountName;
    DateTimeStrings DateTime;
    PurchaseStrings Purchase;
    ServicesStrings Services;
};

} // namespace Tarv
