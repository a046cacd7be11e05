/*
 * Gives account tests a guest signed in to the cloud services and the configuration loaded, with
 * no scene. A test calls LogIn to bring the cloud save into the one account, and LogInAfresh to
 * see what survives when that account is destroyed and loaded again. Record reads the stored
 * record itself, past the account in memory.
 */
#pragma once

#include "game/account/player_account_data.h"
#include "game/account/save_monitor.h"
#include "game/core/stowable_loader.h"
#include "game/online/experimentation_manager.h"
#include "game/online/server_time.h"
#include "game/startup/settings.h"
#include "game/tutorials/unlockables_database.h"
#include "services/cloud/back_end.h"
#include "services/cloud/cloud_save.h"
#include "support/services_fixture.h"

/// A signed-in guest and the shipped configuration, without any scene.
class AccountFixture : public ServicesFixture {
protected:
    AccountFixture() {
        Log::SetOutputLevel(LogLevel::Warning);
        Await(Services::Cloud().Initialize("dev"));
        Await(Services::SignIn().SignInAnonymously());
        Tarv::ServerTime::Instance().SetServerTime(Clock::UtcNow());
        experiments.Start();
        Tarv::StowableLoader::LoadAllNow();
    }

    static Tarv::PlayerAccountData& Account() { return Tarv::PlayerAccountData::Instance(); }

    /// The account's steps of a login.
    Tarv::CloudLoadResult LogIn() {
        using enum Tarv::CloudLoadResult;
        Account().SetPlayerId(Services::SignIn().PlayerId());
        const Tarv::CloudLoadResult result = Await(Account().LoadCloudSave());
        // Returns ahead of the reset and its save, so a record that could not be fetched or is
        // another player's is not written over.
        if (result == FetchFailed || result == WrongPlayer)
            return result;
        if (result != Loaded) {
            Await(Account().ResetPlayer());
            Await(monitor.AwaitableSave());
        }
        Account().Init();
        Account().PerformMigrationChecks();
        monitor.Initialize();
        return result;
    }

    /// The same with nothing left in memory.
    Tarv::CloudLoadResult LogInAfresh() {
        RunSeconds(1);
        Tarv::PlayerAccountData::ForceDestroyIKnowWhatIAmDoing();
        return LogIn();
    }

    Json Record(Services::Visibility visibility = Services::Visibility::Private) {
        RunSeconds(1);
        return Await(Services::CloudSave().LoadAll(visibility));
    }

    // Must stay declared before experiments, which is built from it: members are constructed in
    // the order of declaration.
    Tarv::GameIntegrationSettings settings;
    Tarv::ExperimentationManager experiments{settings};
    Tarv::SaveMonitor monitor;
};
