#pragma once

#include "services/cloud/back_end.h"
#include "services/cloud/claims.h"
#include "services/cloud/cloud_save.h"
#include "services/cloud/economy.h"
#include "services/local/cloud/back_end_link.h"

#include <map>

namespace Services {

/// The client side of records, balances, functions and once-only claims: each call is one operation of the back end,
/// as the signed-in player. Claims count as the back end's functions, faults included.
class LocalCloud : public BackEnd, public PlayerRecords, public EconomyBalances, public OnceClaims {
public:
    explicit LocalCloud(BackEndLink& link) : link(link) {}

    Engine::Task<> Initialize(std::string environment) override;
    Engine::Task<std::string> CallFunction(std::string name, Engine::Json parameters) override;
    Engine::Task<Engine::DateTime> FetchServerTime() override;

    Engine::Task<> Save(Engine::Json items, Visibility visibility, std::vector<Unchanged> unchanged) override;
    Engine::Task<Engine::Json> LoadAll(Visibility visibility) override;
    Engine::Task<Engine::Json> LoadPublic(std::string playerId) override;
    Engine::Task<> Delete(std::string key, Visibility visibility) override;
    Engine::Task<> SaveIfUnchanged(std::string key, std::optional<Engine::Json> lastRead, Engine::Json value) override;

    Engine::Task<BalancesPage> GetBalances(int itemsPerPage, std::string afterCurrencyId) override;
    Engine::Task<int64_t> IncrementBalance(std::string currencyId, int64_t amount) override;
    Engine::Task<int64_t> DecrementBalance(std::string currencyId, int64_t amount) override;

    Engine::Task<std::optional<Engine::Json>> ClaimMail(std::string messageId, Engine::Json rewards) override;
    Engine::Task<bool> ClaimGift(std::string senderId, std::string messageId) override;
    Engine::Task<std::vector<TakenClaim>> Claims(std::string kind) override;
    Engine::Task<bool> TakePayment(std::string kind, std::string key) override;
    Engine::Task<> MarkPaid(std::string kind, std::vector<std::string> keys) override;

private:
    Engine::Task<int64_t> ChangeBalance(std::string operation, std::string currencyId, int64_t amount);
    /// This process's token for its claim of a kind and key, the same for as long as it runs, and no other's.
    const std::string& TakerFor(const std::string& kind, const std::string& key);

    BackEndLink& link;
    std::map<std::pair<std::string, std::string>, std::string> takers;
};

} // namespace Services
