#include "engine/data/serialise.h"
#include "game/store/product_catalog.h"
#include "game/store/store_databases.h"
#include "running_game.h"

using namespace Tarv;

namespace {

/// The store's calendar read over the one in use; the store opens anew on it, and the authored one comes back.
void PlaySchedule(std::string_view text) {
    const Ref<StoreScheduleDatabase> schedule = StoreScheduleDatabase::Instance();
    const auto authored = schedule->Elements;
    try {
        Engine::ReadInto(*schedule, Engine::Json::Parse(text), Engine::JsonForm::Content);
    } catch (const std::exception&) {
        schedule->SetElements(authored);
        return;
    }
    for (const std::string placement : {"CoinsCurrencyStore", "MovesCurrencyStore", "PlinkoTokens"})
        schedule->GetActiveStoreItemsForPlacement(placement);
    RunningGame().Run("tap StoreButton");
    RunningGame().Wait(1);
    RunningGame().State();
    PlayOnAndAbortOnExceptions();
    RunningGame().Run("tap Store/Close");
    RunningGame().Wait(0.5);
    schedule->SetElements(authored);
}

/// The purchase service's catalogue: what each product pays, as the store's rows and the granter read it.
void ReadCatalogue(std::string_view text) {
    Services::ProductCatalog catalogue;
    try {
        catalogue = Engine::FromJsonText<Services::ProductCatalog>(text);
    } catch (const std::exception&) {
        return;
    }
    for (const auto& product : catalogue.products)
        PayoutConverter::ConvertToAwardSet(product.payouts).ToString();
}

} // namespace

/// The shipped calendar and catalogue are first inputs.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    RunningGame();
    WriteSeed("schedule",
              "schedule\n" + Engine::ToJsonText(*StoreScheduleDatabase::Instance(), Engine::JsonForm::Content, 2));
    WriteSeed("catalogue", "catalogue\n" + Engine::ToJsonText(*Services::Purchasing().LoadDefaultCatalog(),
                                                              Engine::JsonForm::Fields, 2));
    return 0;
}

/// The input's first line says what the rest is: "schedule" for the store's calendar, "catalogue" for the purchase
/// service's products.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RunningGame();
    const auto input = FirstLineAndRest(AsText(data, size));
    if (!input)
        return 0;
    if (input->first == "schedule")
        PlaySchedule(input->second);
    else if (input->first == "catalogue")
        ReadCatalogue(input->second);
    RunningGame().log.Forget();
    return 0;
}
