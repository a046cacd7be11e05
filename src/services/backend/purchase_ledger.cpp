/*
 * Records the store's transactions in one table and answers what an account owns or has yet to
 * finish. Record signs a receipt and inserts its row as unpaid or unfinished; SettlePayments moves
 * unpaid rows to unfinished, Finish moves those to finished, and Refund sets a flag beside the
 * state. Validate checks the signature first and then the row, since payment and refund show only
 * there. Each public method opens a write transaction even to read, because EnsureTables may have
 * to make or upgrade the tables.
 */
#include "services/backend/purchase_ledger.h"

#include "engine/base/digest.h"
#include "services/backend/crypto.h"
#include "services/backend/schema_parts.h"
#include "services/errors.h"

namespace Services {
namespace {

using Engine::Json;
using State = PurchaseLedger::State;

// Each account's transactions are numbered in the order they were made.
constexpr Database::Sql Tables = R"(
    CREATE TABLE IF NOT EXISTS store_transactions (
        id TEXT PRIMARY KEY,
        account TEXT NOT NULL,
        product TEXT NOT NULL,
        type TEXT NOT NULL,
        state INTEGER NOT NULL,
        receipt TEXT NOT NULL,
        created INTEGER NOT NULL,
        refunded INTEGER NOT NULL DEFAULT 0,
        number INTEGER NOT NULL DEFAULT 0);
    CREATE INDEX IF NOT EXISTS store_transactions_of_account ON store_transactions (account, state);
)";

/// Version 1, of released games, ordered by SQLite's own row numbers.
void Upgrade(Database& database, int64_t held) {
    if (held != 1)
        throw ServiceError(ErrorKind::Database, "The store's tables have an unknown schema version");
    // Row numbers run over the whole table, not per account: an account whose rows were 1 and 4
    // gets 1 and 4, and Record gives its next one 5. The gap does not matter, as `number` only
    // orders rows of equal `created`.
    database.ExecuteScript(R"(
        ALTER TABLE store_transactions ADD COLUMN number INTEGER NOT NULL DEFAULT 0;
        UPDATE store_transactions SET number = rowid;
    )");
}

// A change to Tables needs a higher number here and a step in Upgrade: a store already at this
// version runs neither.
constexpr int SchemaVersion = 2;
// Record writes it into each receipt and Validate compares it, so another value would refuse the
// receipts issued before.
constexpr const char* StoreName = "LocalStore";

// Reads columns by position, so a query that feeds it must select id, account, product, type,
// state, receipt, created, refunded in that order. The state is stored as its enum number, 0 for
// AwaitingPayment to 2 for Finished, so reordering the enum would change what stored rows mean. An
// unknown type name reads as Consumable.
PurchaseLedger::Entry EntryOf(Database::Rows& rows) {
    return {.id = rows.Text(0),
            .account = rows.Text(1),
            .productId = rows.Text(2),
            .type = Engine::ParseEnum<ProductType>(rows.Text(3)).value_or(ProductType::Consumable),
            .state = State(rows.Integer(4)),
            .receipt = rows.Text(5),
            .createdAt = rows.Integer(6),
            .refunded = rows.Integer(7) != 0};
}

// Never returns, which Validate relies on: past a refusal it uses the checked pointers without
// testing them again.
[[noreturn]] void Refuse(const std::string& why) {
    throw ValidationError("receipt", why);
}

/// The ledger's tables, and the key that signs its receipts.
void Prepare(Database& database) {
    // True only when the tables were just made, so an upgrade adds no key. A key already there is
    // kept, as replacing it would make the receipts signed with it fail Validate.
    if (PrepareSchemaPart(database, "store", SchemaVersion, Tables, Upgrade))
        database.Execute("INSERT INTO secrets VALUES ('receipts', ?) ON CONFLICT DO NOTHING", {Crypto::NewSecret()});
}

const bool partAdded = AddSchemaParts(Prepare);

} // namespace

void PurchaseLedger::EnsureTables() {
    Prepare(store.Connection());
}

// Gives the signature as hex. EnsureTables has to run first in the transaction, since on a new
// store it is what puts the key there.
std::string PurchaseLedger::Sign(const std::string& payload) {
    const auto key = store.Connection().QueryText("SELECT value FROM secrets WHERE name = 'receipts'");
    if (!key)
        throw ServiceError(ErrorKind::Database, "The store has no receipt key");
    return Engine::ToHex(Crypto::Signature(*key, payload));
}

PurchaseLedger::Entry PurchaseLedger::Record(const std::string& account, const ProductDefinition& product, bool paid,
                                             int64_t now) {
    auto transaction = store.BeginWrite();
    EnsureTables();
    Entry entry{.id = "LS-" + Crypto::NewSecret().substr(0, 24),
                .account = account,
                .productId = product.id,
                .type = product.type,
                .state = paid ? State::Unfinished : State::AwaitingPayment,
                .createdAt = now};
    // The payload goes into the receipt as a string, not as nested JSON, so that Validate can sign
    // the very same characters instead of dumping the object anew.
    const std::string payload = Json(Json::Object{{"transactionId", entry.id},
                                                  {"productId", entry.productId},
                                                  {"account", account},
                                                  {"purchasedAt", now}})
                                    .Dump();
    entry.receipt =
        Json(Json::Object{
                 {"Store", StoreName}, {"TransactionID", entry.id}, {"Payload", payload}, {"Signature", Sign(payload)}})
            .Dump();
    // An aggregate without GROUP BY gives one row even for an account that has none, so its first
    // transaction gets coalesce(NULL, 0) + 1 = 1; after 1 and 2 comes 3. The account is bound
    // twice, as value and as filter.
    store.Connection().Execute(
        "INSERT INTO store_transactions (id, account, product, type, state, receipt, created, number) "
        "SELECT ?, ?, ?, ?, ?, ?, ?, coalesce(max(number), 0) + 1 FROM store_transactions WHERE account = ?",
        {entry.id, account, entry.productId, Engine::EnumName(entry.type), int64_t(entry.state), entry.receipt, now,
         account});
    transaction.Commit();
    return entry;
}

bool PurchaseLedger::HasOpenTransaction(const std::string& account, const std::string& productId) {
    auto transaction = store.BeginWrite();
    EnsureTables();
    const bool open = store.Connection()
                          .QueryInteger("SELECT 1 FROM store_transactions WHERE account = ? AND product = ? "
                                        "AND state <> ? AND refunded = 0",
                                        {account, productId, int64_t(State::Finished)})
                          .has_value();
    transaction.Commit();
    return open;
}

std::vector<PurchaseLedger::Entry> PurchaseLedger::Unfinished(const std::string& account) {
    auto transaction = store.BeginWrite();
    EnsureTables();
    auto rows = store.Connection().Query("SELECT id, account, product, type, state, receipt, created, refunded FROM "
                                         "store_transactions WHERE account = ? AND state = ? "
                                         "AND refunded = 0 ORDER BY created, number",
                                         {account, int64_t(State::Unfinished)});
    std::vector<Entry> entries;
    while (rows.Next())
        entries.push_back(EntryOf(rows));
    transaction.Commit();
    return entries;
}

std::vector<PurchaseLedger::Entry> PurchaseLedger::Owned(const std::string& account) {
    auto transaction = store.BeginWrite();
    EnsureTables();
    // The literal 'Consumable' has to match the name that EnumName gives that type, as Record
    // stores it.
    auto rows = store.Connection().Query("SELECT id, account, product, type, state, receipt, created, refunded FROM "
                                         "store_transactions WHERE account = ? AND state = ? "
                                         "AND refunded = 0 AND type <> 'Consumable' ORDER BY created, number",
                                         {account, int64_t(State::Finished)});
    std::vector<Entry> entries;
    while (rows.Next())
        entries.push_back(EntryOf(rows));
    transaction.Commit();
    return entries;
}

std::vector<PurchaseLedger::Entry> PurchaseLedger::All(const std::string& account) {
    auto transaction = store.BeginWrite();
    EnsureTables();
    auto rows = store.Connection().Query("SELECT id, account, product, type, state, receipt, created, refunded FROM "
                                         "store_transactions WHERE account = ? ORDER BY created, number",
                                         {account});
    std::vector<Entry> entries;
    while (rows.Next())
        entries.push_back(EntryOf(rows));
    transaction.Commit();
    return entries;
}

std::vector<PurchaseLedger::Entry> PurchaseLedger::SettlePayments(const std::string& account) {
    auto transaction = store.BeginWrite();
    EnsureTables();
    std::vector<Entry> settled;
    {
        // Read to the end and closed before the updates below, which change the `state` this query
        // filters on.
        auto rows = store.Connection().Query("SELECT id, account, product, type, state, receipt, created, refunded "
                                             "FROM store_transactions WHERE account = ? AND state = ? "
                                             "ORDER BY created, number",
                                             {account, int64_t(State::AwaitingPayment)});
        while (rows.Next())
            settled.push_back(EntryOf(rows));
    }
    for (Entry& entry : settled) {
        entry.state = State::Unfinished;
        store.Connection().Execute("UPDATE store_transactions SET state = ? WHERE id = ?",
                                   {int64_t(State::Unfinished), entry.id});
    }
    transaction.Commit();
    return settled;
}

// An unknown id, another account's transaction or one already finished matches no row; the call
// then changes nothing and raises no error.
void PurchaseLedger::Finish(const std::string& account, const std::string& transactionId) {
    auto transaction = store.BeginWrite();
    EnsureTables();
    // An unpaid transaction cannot be finished by the buyer.
    store.Connection().Execute("UPDATE store_transactions SET state = ? WHERE id = ? AND account = ? AND state = ?",
                               {int64_t(State::Finished), transactionId, account, int64_t(State::Unfinished)});
    transaction.Commit();
}

// Leaves the state alone and sets only the flag, which takes the transaction out of Unfinished,
// Owned and HasOpenTransaction and makes Validate refuse it. An id that matches nothing raises no
// error.
void PurchaseLedger::Refund(const std::string& transactionId, const std::optional<std::string>& account) {
    auto transaction = store.BeginWrite();
    EnsureTables();
    if (account)
        store.Connection().Execute("UPDATE store_transactions SET refunded = 1 WHERE id = ? AND account = ?",
                                   {transactionId, *account});
    else
        store.Connection().Execute("UPDATE store_transactions SET refunded = 1 WHERE id = ?", {transactionId});
    transaction.Commit();
}

void PurchaseLedger::Validate(const std::string& productId, const std::string& receipt) {
    auto transaction = store.BeginWrite();
    EnsureTables();
    Json parsed;
    try {
        parsed = Json::Parse(receipt);
    } catch (const std::exception&) {
        Refuse("is not a receipt of this store");
    }
    const Json* payloadText = parsed.Find("Payload");
    const Json* signature = parsed.Find("Signature");
    if (!parsed.IsObject() || parsed["Store"] != Json(StoreName) || !payloadText || !payloadText->IsString() ||
        !signature || !signature->IsString())
        Refuse("is not a receipt of this store");
    if (!Crypto::SecretsEqual(Sign(payloadText->AsString()), signature->AsString()))
        Refuse("was not issued by this store");

    // Parsed without a catch, because the signature has shown it to be text that Record dumped.
    const Json payload = Json::Parse(payloadText->AsString());
    const std::string id = payload["transactionId"].IsString() ? payload["transactionId"].AsString() : "";
    // TransactionID lies outside the signed payload, so it must equal the id inside: a receipt
    // with only the outer id changed still passes the signature check.
    if (payload["productId"] != Json(productId) || parsed["TransactionID"] != Json(id))
        Refuse("is for another product");
    auto rows = store.Connection().Query(
        "SELECT id, account, product, type, state, receipt, created, refunded FROM store_transactions WHERE id = ?",
        {id});
    if (!rows.Next())
        Refuse("names no transaction of this store");
    const Entry entry = EntryOf(rows);
    if (entry.productId != productId)
        Refuse("is for another product");
    // Record signs receipts of unpaid purchases too, so the signature says nothing of payment.
    // Unfinished and Finished both pass.
    if (entry.state == State::AwaitingPayment)
        Refuse("is for a transaction that is not paid");
    if (entry.refunded)
        Refuse("is for a transaction that was refunded");
    transaction.Commit();
}

} // namespace Services
