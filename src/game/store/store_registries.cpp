#include "game/store/store_registries.h"

namespace Tarv {

using BQY::StoreChainTypes;

AT_STARTUP(StoreChainTypeManager::Declare<StoreChainTypes>({
    {StoreChainTypes::Progressive, {"Progressive"}},
    {StoreChainTypes::OnePlusOne, {"OnePlusOne"}},
    {StoreChainTypes::Subscription, {"Subscription"}},
    {StoreChainTypes::OnePlusTwo, {"OnePlusTwo"}},
    {StoreChainTypes::AnyOfThree, {"AnyOfThree"}},
    {StoreChainTypes::AnyOfThreeOrAll, {"AnyOfThreeOrAll"}},
}));

// Every placement is named as its member.
AT_STARTUP(StorePlacementManager::Declare<StorePlacementEnum>({
    {StorePlacementEnum::CoinsCurrencyStore, {"CoinsCurrencyStore"}},
    {StorePlacementEnum::MovesCurrencyStore, {"MovesCurrencyStore"}},
    {StorePlacementEnum::VIPPack, {"VIPPack"}},
    {StorePlacementEnum::OnePlusOne, {"OnePlusOne"}},
    {StorePlacementEnum::ProgressiveChain, {"ProgressiveChain"}},
    {StorePlacementEnum::StarterOffer, {"StarterOffer"}},
    {StorePlacementEnum::OutOfMovesOffer, {"OutOfMovesOffer"}},
    {StorePlacementEnum::PlinkoTokens, {"PlinkoTokens"}},
}));

AT_STARTUP(StoreStyleManager::Declare<::StoreStyles>({{::StoreStyles::EmptyItemSpacer, {"EmptyItemSpacer"}}}));
AT_STARTUP(StoreStyleManager::Declare<BQY::StoreStyles>({
    {BQY::StoreStyles::Default, {"Default"}},
    {BQY::StoreStyles::Featured, {"Featured"}},
    {BQY::StoreStyles::EmptyItemSpacer, {"EmptyItemSpacer"}},
}));

} // namespace Tarv
