/*
 * Links leaderboard rows to the signed-in account, the scene and the widgets that show them. The
 * free functions do the account and scene lookups for the row and database templates, which call
 * them when a row is built, shown or renamed. On enabling, the source component goes from event
 * name to schedule to database, and hands the queried rows to the list on its own object.
 */
#include "game/events/leaderboard_elements.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/text/markup.h"
#include "game/account/player_account_data.h"
#include "game/binding/adaptor_list.h"
#include "game/core/localized_string.h"
#include "game/events/event_definition_helper.h"
#include "game/hub/game_manager.h"
#include "game/social/avatar_manager.h"
#include "services/cloud/authentication.h"

namespace Tarv {

REGISTER_COMPONENT(AdaptorLeaderboardItemBasic);
REGISTER_COMPONENT(AdaptorLeaderboardSource);

// An empty id matches nobody, even if the signed-in id were empty too. The install check comes
// first so that SignIn is not reached without the service.
bool IsSignedInPlayerId(const std::string& playerId) {
    return Services::IsInstalled<Services::Authentication>() && !playerId.empty() &&
           playerId == Services::SignIn().PlayerId();
}

std::string AccountPlayerName() {
    return PlayerAccountData::Exists() ? PlayerAccountData::Instance().Name : std::string();
}

bool ListenToProfileNameChanges(Object& owner, std::function<void()> handler) {
    if (!GameManagerVavuzZevod3::Exists())
        return false;
    // The owner is the key by which RemoveAll later drops the handler, so a handler that captures
    // its owner must be removed before the owner dies.
    GameManagerVavuzZevod3::Instance()->onPlayerProfileNameChanged.Add(&owner, std::move(handler));
    return true;
}

void StopListeningToProfileNameChanges(Object& owner) {
    if (GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->onPlayerProfileNameChanged.RemoveAll(&owner);
}

// Escaping comes last, so it also covers whatever the formatting put in.
std::string PlayerNameText(std::string_view rawName) {
    return EscapeMarkup(AdaptorBase::HelperFormatPlayerName(rawName));
}

std::string LocalPlayerWithoutName() {
    return EscapeMarkup(SerializableLocalizedString::GetStringFromStringKey("friends_you"));
}

void AdaptorLeaderboardItemBasic::OnAdaptComplete(const LeaderboardElementBase<BaseLeaderboardMetadata>& row) {
    // Widened before the addition, so the largest 32-bit rank cannot overflow.
    const int64_t place = int64_t{row.Rank} + 1;
    bool medalShown = false;
    // Each medal is switched on or off, because the object may have shown another row before. Rank
    // 1 is place 2: Medal2 goes on, the others off, and the number hides. Rank 3 is place 4, so
    // the number shows.
    for (int64_t medal = 1; medal <= 3; ++medal) {
        if (const Ref<Transform> found = transform->Find(Format("Medal{0}", medal))) {
            found->sceneObject->SetActive(medal == place);
            medalShown = medalShown || medal == place;
        }
    }
    if (RankIndex)
        RankIndex->sceneObject->SetActive(!medalShown);
}

void AdaptorLeaderboardItemBasic::UpdateAvatarDisplay(const LeaderboardElementBase<BaseLeaderboardMetadata>& row) {
    if (!AvatarIcon || row.PlayerId.empty() || !AvatarManager::Exists())
        return;
    // A failed load ends here, so Adapt still goes on to the medals.
    try {
        AvatarManager::Instance().LoadAvatarForImage(row.PlayerId, AvatarIcon, nullptr);
    } catch (const std::exception& error) {
        Log::Error("Failed to load avatar for player {0}: {1}", row.PlayerId, error);
    }
}

void AdaptorLeaderboardSource::OnEnable() {
    const auto schedule = EventDefinitionHelper::GetEventScheduleByName(EventName);
    if (!schedule)
        return Log::Error("Could not find event schedule for: {0}", EventName);
    Log::Info("Setting Leaderboard for event: {0}", EventName);
    const auto database = schedule->GetLeaderboardDatabase(false);
    if (!database)
        return Log::Error("Could not find leaderboard for event: {0}", EventName);
    DataPointer autoSet;
    const DataList rows = database->Query(Query, "", "", autoSet);
    Log::Info("Found entries: {0}", rows.size());
    if (const auto list = GetComponent<AdaptorList>())
        list->SetFloatingData(rows);
    if (LocalPlayerAdaptor) {
        if (const auto local = database->GetLocalPlayer())
            LocalPlayerAdaptor->SetDynamicData(local);
        else
            Log::Warning("No local player entry found in leaderboard for event: {0}", EventName);
    }
}

} // namespace Tarv
