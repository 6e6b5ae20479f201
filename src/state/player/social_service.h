#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/services/service_locator.h"
#include "state/records/persistence_data_social.h"
#include "state/state_fwd.h"

namespace kinfolds::state {

struct PlayerFoundInSearch {
    std::string uuid;
    std::string playerName;
};

// The player's account id and display name, and the search for other players.
class ISocialService : public virtual foundation::IService {
public:
    enum class ChangeNameError { EmptyNewName, SameName, Unknwon };

    virtual std::string GetUUID() const = 0;
    virtual std::string GetPlayerName() const = 0;
    // Renames at once and goes back to the old name if the server refuses. Each change broadcasts "PlayerNameChanged".
    virtual void SetPlayerNewName(std::string name, std::function<void()> onSuccess,
                                  std::function<void(ChangeNameError)> onError) = 0;
    // Takes the server's word, silently.
    virtual void InitPlayerName(std::string name) = 0;
    // Always ends in "PlayerFoundInSearchUpdated"; a failed search keeps the earlier results.
    virtual void SearchPlayer(const std::string& text) = 0;
    virtual const std::vector<PlayerFoundInSearch>& GetPlayersFoundInSearch() const = 0;
    virtual const std::vector<FriendInfo>& GetFriends() const = 0;
};

class SocialServiceGRPC : public ISocialService {
public:
    SocialServiceGRPC(std::shared_ptr<network::INetworkService> networkService,
                      std::shared_ptr<foundation::IMessengerService> messengerService,
                      std::shared_ptr<PersistenceDataSocial> persistenceDataSocial);

    void Dispose() override { EndLifetime(); }

    std::string GetUUID() const override;
    std::string GetPlayerName() const override;
    void SetPlayerNewName(std::string name, std::function<void()> onSuccess,
                          std::function<void(ChangeNameError)> onError) override;
    void InitPlayerName(std::string name) override;
    void SearchPlayer(const std::string& text) override;
    const std::vector<PlayerFoundInSearch>& GetPlayersFoundInSearch() const override;
    const std::vector<FriendInfo>& GetFriends() const override;

private:
    void SetNameLocally(const std::string& name);

    std::vector<PlayerFoundInSearch> m_playersFoundInSearch;
    std::shared_ptr<network::INetworkService> m_networkService;
    std::shared_ptr<foundation::IMessengerService> m_messengerService;
    std::shared_ptr<PersistenceDataSocial> m_persistenceDataSocial;
    // The name that the server holds while renames are out. A rename sent before the one before it is answered is
    // refused with it, so a refusal goes back to this name rather than to the one the rename replaced.
    std::string m_heldName;
    int m_renamesOut = 0;
};

// Fixed data for set-ups without network or record. Renaming is not checked and calls nobody back.
class SocialServiceMock : public ISocialService {
public:
    SocialServiceMock();

    void Dispose() override { m_friends.clear(); }

    std::string GetUUID() const override;
    std::string GetPlayerName() const override;
    void SetPlayerNewName(std::string name, std::function<void()> onSuccess,
                          std::function<void(ChangeNameError)> onError) override;
    void InitPlayerName(std::string name) override;
    void SearchPlayer(const std::string& text) override;
    const std::vector<PlayerFoundInSearch>& GetPlayersFoundInSearch() const override;
    const std::vector<FriendInfo>& GetFriends() const override;

private:
    std::string m_name = "Mock Name";
    std::vector<FriendInfo> m_friends;
    std::vector<PlayerFoundInSearch> m_playersFoundInSearch;
};

}  // namespace kinfolds::state
