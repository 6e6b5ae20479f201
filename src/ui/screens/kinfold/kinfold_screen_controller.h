/*
 * Defines what the kinfold screen may ask and order, with one implementation over the live
 * services and one over made-up data. The screen holds only the interface, so either can stand
 * behind it. Queries return DTOs, maps and plain values; commands return nothing, and the caller
 * queries again afterwards. Positions in this interface are battle positions, not kinfold slot
 * keys, and each implementation has to keep to that.
 */
#pragma once

#include <map>

#include "base/event.h"
#include "engine/assets/assets.h"
#include "foundation/services/service_locator.h"
#include "kinfold/model/kinfold_instance.h"
#include "ui/view_models/kinfold_dtos.h"

namespace kinfolds::kinfold {
// Forward declarations keep the service headers out of this one; the .cpp includes them where the
// calls are made.
class IKinfoldService;
}
namespace kinfolds::loops {
class IMainLoopService;
}
namespace kinfolds::state {
class IHeroesService;
class StatsService;
}  // namespace kinfolds::state

namespace kinfolds::ui {

using UIKinfoldDTOPtr = std::shared_ptr<UIKinfoldDTO>;
using UIKinfoldSlotDTOPtr = std::shared_ptr<UIKinfoldSlotDTO>;

// The player's own kinfold as its screen sees it. Battle positions run from 1 to 5.
class IKinfoldScreenController {
public:
    using Role = kinfold::KinfoldPrivilegesRole;

    // Virtual, so that an implementation can be destroyed through a pointer to the interface.
    virtual ~IKinfoldScreenController() = default;

    Event<> ChangeHeroes;

    // Must not return null: the screen reads the result without a test. A position missing from
    // its map is drawn as empty.
    virtual UIKinfoldDTOPtr GetKinfoldInfo() = 0;
    // For an unknown id the live controller returns null and the mock throws, so a caller has to
    // allow for both.
    virtual UIHeroDTOPtr GetHeroFromCollection(const std::string& heroInstanceId) = 0;
    // By battle position.
    virtual std::map<int, std::string> GetPlayerHeroesInKinfold() = 0;
    // The screen writes its selected and selectable marks into these objects.
    virtual std::vector<UIHeroSelectableDTOPtr> GetOwnedHeroes() = 0;
    // Role::Empty if the player is in no kinfold.
    virtual Role GetPlayerPrivilegesRole() = 0;
    // Zero or less means that the hero may be changed now; the screen blocks only on a value above
    // zero.
    virtual double GetSecondsForNextAvailableHeroChange(int battlePosition) = 0;
    virtual double GetSecondsForNextAvailableDemote() = 0;
    virtual bool IsDemoteCooldownFinished() = 0;
    // The screen calls this only for a hero who stands at no position yet.
    virtual void SetKinfoldHero(int battlePosition, const std::string& heroInstanceId) = 0;
    virtual void RemoveKinfoldHero(int battlePosition) = 0;
    virtual void SwapBattlePositions(int position1, int position2) = 0;
    virtual void PromoteKinfoldMember(const std::string& memberUid) = 0;
    virtual void DemoteKinfoldMember(const std::string& memberUid) = 0;
    virtual void KickKinfoldMember(const std::string& memberUid) = 0;
};

class KinfoldScreenController : public IKinfoldScreenController {
public:
    // Comes from the kinfold model, and the screen draws one pill for each position up to it.
    static constexpr int MaxMembers = kinfold::KinfoldInstance::MaxMembers;

    // Each slot stands under its battle position; of two slots on one position the first is kept. Empty without
    // either service. The welcome popup builds its view model here too.
    static UIKinfoldDTOPtr GetKinfoldInfo(const std::shared_ptr<kinfold::IKinfoldService>& kinfoldService,
                                          const std::shared_ptr<state::StatsService>& statsService);

    UIKinfoldDTOPtr GetKinfoldInfo() override;
    UIHeroDTOPtr GetHeroFromCollection(const std::string& heroInstanceId) override;
    std::map<int, std::string> GetPlayerHeroesInKinfold() override;
    std::vector<UIHeroSelectableDTOPtr> GetOwnedHeroes() override;
    Role GetPlayerPrivilegesRole() override;
    double GetSecondsForNextAvailableHeroChange(int battlePosition) override;
    double GetSecondsForNextAvailableDemote() override;
    // Derived from the remaining time, so the two answers cannot drift apart.
    bool IsDemoteCooldownFinished() override { return GetSecondsForNextAvailableDemote() <= 0; }
    void SetKinfoldHero(int battlePosition, const std::string& heroInstanceId) override;
    void RemoveKinfoldHero(int battlePosition) override;
    void SwapBattlePositions(int position1, int position2) override;
    void PromoteKinfoldMember(const std::string& memberUid) override;
    void DemoteKinfoldMember(const std::string& memberUid) override;
    void KickKinfoldMember(const std::string& memberUid) override;

private:
    // A wrapper may hold no service yet. GetKinfoldInfo and GetPlayerHeroesInKinfold test for
    // that; the other methods use theirs directly.
    foundation::ServiceWrapper<kinfold::IKinfoldService> m_kinfoldService;
    foundation::ServiceWrapper<loops::IMainLoopService> m_mainLoopService;
    foundation::ServiceWrapper<state::IHeroesService> m_heroesService;
    foundation::ServiceWrapper<state::StatsService> m_statsService;
};

// Made-up data for laying the screen out without a game. It cannot change the kinfold beyond a slot's hero.
class KinfoldScreenControllerMock : public engine::Asset, public IKinfoldScreenController {
public:
    static void Describe(engine::Fields<KinfoldScreenControllerMock>& fields);

    int GetPlayerLevel() const { return playerLevel; }

    // Hands out the same object each time, so a change made by a caller stays in the mock.
    UIKinfoldDTOPtr GetKinfoldInfo() override { return kinfoldInfo; }
    UIHeroDTOPtr GetHeroFromCollection(const std::string& heroInstanceId) override;
    std::map<int, std::string> GetPlayerHeroesInKinfold() override { return playerHeroesBySlot; }
    // The vector is copied but the heroes in it are shared, so marks set by the screen remain on
    // them.
    std::vector<UIHeroSelectableDTOPtr> GetOwnedHeroes() override { return ownedHeroes; }
    // Always a plain member, whatever kinfoldInfo contains.
    Role GetPlayerPrivilegesRole() override { return Role::Member; }
    // Never on cooldown, so the hero selection can be opened at every position.
    double GetSecondsForNextAvailableHeroChange(int) override { return 0; }
    double GetSecondsForNextAvailableDemote() override { return 4; }
    bool IsDemoteCooldownFinished() override { return true; }
    // Ignores its arguments and only raises the event; playerHeroesBySlot stays as it was.
    void SetKinfoldHero(int, const std::string&) override { ChangeHeroes.Invoke(); }
    // This and the four commands below throw InvalidOperationException, so using their buttons on
    // mock data ends in an exception and not in a silent no-op.
    void RemoveKinfoldHero(int) override { Unsupported("RemoveKinfoldHero"); }
    void SwapBattlePositions(int, int) override { Unsupported("SwapBattlePositions"); }
    void PromoteKinfoldMember(const std::string&) override { Unsupported("PromoteKinfoldMember"); }
    void DemoteKinfoldMember(const std::string&) override { Unsupported("DemoteKinfoldMember"); }
    void KickKinfoldMember(const std::string&) override { Unsupported("KickKinfoldMember"); }

    int playerLevel = 1;
    // Keyed by battle position, since GetPlayerHeroesInKinfold returns it as it is.
    std::map<int, std::string> playerHeroesBySlot;
    // Starts as an empty object and not as null, because the screen dereferences it on its first
    // refresh.
    UIKinfoldDTOPtr kinfoldInfo = std::make_shared<UIKinfoldDTO>();
    std::vector<UIHeroSelectableDTOPtr> ownedHeroes;

private:
    // Marked noreturn because it ends in a throw on every path.
    [[noreturn]] static void Unsupported(const char* operation);
};

}  // namespace kinfolds::ui
