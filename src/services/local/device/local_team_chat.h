#pragma once

#include "services/device/storage_probe.h"
#include "services/device/team_chat.h"

namespace Services {

/// The team chat as the deployment names it. A debug build reads the settings at launch from the environment
/// (docs/services.md lists the names); a release build has none, so every report fails at once.
class LocalTeamChat : public TeamChat {
public:
    LocalTeamChat();

    const TeamChatSettings& Settings() const override { return settings; }
    void Replace(TeamChatSettings replacement) { settings = std::move(replacement); }

private:
    TeamChatSettings settings;
};

/// Writes into the system's temporary folder only through a file of its own: made new, of a unique name, never
/// through a link. In the data folder it uses "testfile.txt", refusing a link there too.
class LocalStorageProbe : public StorageProbe {
public:
    explicit LocalStorageProbe(std::string dataFolder) : dataFolder(std::move(dataFolder)) {}

    std::string PathOf(ProbedFolder folder) const override;
    void ProbeWrite(ProbedFolder folder) override;
    void ProbeRead(ProbedFolder folder) override;
    bool IsOtherThanRegularFile(const std::string& dataFileName) const override;
    bool MakeDataFolder(const std::string& dataFolderName) override;

private:
    void Probe(ProbedFolder folder, bool readBack);

    std::string dataFolder;
};

} // namespace Services
