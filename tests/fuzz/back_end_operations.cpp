#include "engine/data/json.h"
#include "services/backend/api.h"
#include "services/backend/attack_functions.h"
#include "services/backend/crypto.h"
#include "services/backend/limits.h"
#include "services/backend/offer_functions.h"
#include "services/errors.h"
#include "services/local/storage/sqlite_database.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using Engine::Json;

/// The back end's operations as a server runs them (no stand-in identity provider, no stand-ins), on a file of its own
/// with two signed-in players.
struct World {
    World() {
        Services::StandIns::SetWanted(false);
        Services::Limits::Load();
        Services::AddOfferFunctions();
        Services::AddAttackFunctions();
        const char* folder = std::getenv("BRISQUAY_FUZZ_DATA");
        const std::filesystem::path file =
            std::filesystem::path(folder ? folder : std::filesystem::temp_directory_path().string()) /
            "back_end_operations.sqlite";
        std::filesystem::create_directories(file.parent_path());
        std::filesystem::remove(file);
        stores = std::make_unique<Services::BackEndStores>(
            Services::BackEndContent::Load(), [file] { return std::make_unique<Services::SqliteDatabase>(file); });
        stores->offersStandIns = false;
        bob = SignIn(Services::Crypto::NewSecret());
    }

    /// Ann's session, renewed before it runs out.
    const Json& Ann() {
        if (ann.IsNull() || now + 60 >= ann["expiresAt"].AsInt())
            ann = SignIn(annSecret);
        return ann;
    }

    Json SignIn(const std::string& secret) {
        return Services::Api::Run(*stores, "signIn.guest", {"", now}, Json::Object{{"deviceSecret", secret}});
    }

    std::unique_ptr<Services::BackEndStores> stores;
    const std::string annSecret = Services::Crypto::NewSecret();
    Json ann, bob;
    int64_t now = 1'800'000'000;
};

void Replace(std::string& text, std::string_view word, const std::string& by) {
    for (size_t at = 0; (at = text.find(word, at)) != std::string::npos; at += by.size())
        text.replace(at, word.size(), by);
}

} // namespace

/// The input is an operation's number in the table, as its first byte, and a JSON body, in which "$me" and "$other"
/// stand for the caller's and another player's ids. Whatever the body, the operation answers or refuses it as a
/// client's fault: a refusal of any other kind, which a server answers with 500 or 503, is a fault of the back end's.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    if (size == 0)
        return 0;
    const auto& operations = Services::Api::Operations();
    const Services::Api::Operation& operation = operations[data[0] % operations.size()];
    if (operation.access == Services::Api::Access::StandIn || operation.name == "account.delete")
        return 0;
    world.now += 7;
    const Json& ann = world.Ann();
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    Replace(text, "$me", ann["playerId"].AsString());
    Replace(text, "$other", world.bob["playerId"].AsString());
    Json body;
    try {
        body = Json::Parse(text);
    } catch (const Engine::JsonError&) {
        return 0;
    }
    if (!body.IsObject())
        return 0;
    const bool asPlayer = operation.access != Services::Api::Access::Anyone;
    const Services::Api::Caller caller{asPlayer ? ann["accessToken"].AsString() : "", world.now, "production"};
    try {
        Services::Api::Run(*world.stores, operation.name, caller, body);
    } catch (const Services::RequestFailedError&) {
        // The client's fault, told as such.
    }
    // Anything else escapes, and libFuzzer reports it.
    return 0;
}
