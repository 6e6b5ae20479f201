/*
 * Separates questions about hero progression from the operations that change it. A caller first
 * asks whether a level-up or rank-up is possible, by an owned hero's instance id or by plain level
 * and rank numbers, and then calls LevelUp or RankUp. The hero record is the state that ties
 * everything together: it is handed out as a shared pointer, so StatsService reads the same heroes
 * that this service works on. HeroesService implements the interface with collaborators passed to
 * its constructor or found through the locator, and keeps the sending of requests and the tracking
 * in private helpers.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/services/service_locator.h"
#include "state/records/persistence_data_heroes.h"
#include "state/rules/hero_rules.h"
#include "state/state_fwd.h"

namespace kinfolds::state {

// Levels the player's heroes and ranks them up. Both are applied at once and then sent to the
// server, whose refusal is only logged: the next start brings its state. An operation on a hero
// that the player does not own throws, unless it says otherwise.
class IHeroesService : public virtual foundation::IService {
public:
    using Martyr = state::Martyr;
    using HeroPtr = std::shared_ptr<foundation::HeroInstance>;
    using GearPtr = std::shared_ptr<foundation::GearInstance>;

    // The two CanBeLeveledUp checks and LevelUp share these answers, so a caller can handle a
    // refusal the same way wherever it comes from. Success from LevelUp with `refreshAll` false
    // means only that the level-up is possible; the hero is still at its old level.
    enum class LevelUpRequirements { Success, MaxLevelReached, NotEnoughCurrency };

    // The reference is to the service's own pointer. StatsService copies that pointer once, in its
    // constructor, so the record has to stay the same object for the service's whole life: putting
    // another in its place would leave StatsService reading the old one.
    virtual const std::shared_ptr<PersistenceDataHeroes>& heroesPersistenceData() const = 0;
    virtual const std::shared_ptr<IHeroContentService>& heroContentService() const = 0;
    virtual const content::IRankTable* rankTable() const = 0;
    virtual const content::IRankUpRequirementsTable* rankUpRequirementsTable() const = 0;
    virtual const std::shared_ptr<ICurrencyService>& currencyService() const = 0;

    // Takes numbers instead of an instance id, so it has no hero to look up and can be asked about
    // a level that no owned hero has. The answer also depends on currency and can change between
    // the check and the level-up.
    virtual LevelUpRequirements CanBeLeveledUp(int heroLevel, int heroRank) const = 0;
    virtual LevelUpRequirements CanBeLeveledUpToSpecificLevel(int currentHeroLevel, int targetLevel,
                                                              int heroRank) const = 0;
    // The id form needs an owned hero. The overload below takes a level alone, which suits
    // previews where the hero has not reached that level.
    virtual Price GetLevelUpPrice(const std::string& heroId) const = 0;
    virtual Price GetLevelUpPrice(int nextLevel) const = 0;
    virtual int GetNextMilestoneLevel(int currentHeroLevel, int heroRank, int specialLevel) const = 0;
    virtual int GetMaximumLevelHeroCanLevelUpRightNow(int currentHeroLevel, int heroRank) const = 0;
    virtual bool IsMaxLevelReached(int currentHeroLevel, int heroRank) const = 0;
    // A target of -1 is the next level. Without `refreshAll` it only checks.
    virtual LevelUpRequirements LevelUp(std::string heroInstanceId, int targetLevel = -1, bool refreshAll = true) = 0;

    virtual bool CanRankUp(const std::string& heroInstanceId) const = 0;
    virtual int GetMartyrsNeeded(int heroCurrentRank) const = 0;
    // Gives instance ids, the form in which RankUp and the id form of IsValidRankUp take their
    // martyrs, so a selection from this list can be passed on as it is.
    virtual std::vector<std::string> GetValidMartyrs(const std::string& heroInstanceId) const = 0;
    virtual bool HasEnoughValidMartyrsToRankUp(const std::string& heroInstanceId) const = 0;
    virtual bool IsMaxRankReached(const std::string& heroInstanceId) const = 0;
    virtual bool IsMaxRankReachedForRank(int currentRank) const = 0;
    // These four answer false for heroes that the player does not own.
    virtual bool IsValidMartyr(const std::string& heroInstanceId, const std::string& martyrInstanceId) const = 0;
    virtual bool IsValidMartyr(const std::string& heroSku, int heroRank, const std::string& martyrSku,
                               int martyrRank) const = 0;
    // Judges one particular choice of martyrs, whereas CanRankUp is given none. RankUp returns
    // nothing and silently ignores an invalid choice, so a caller that must know whether the
    // rank-up will happen has to ask here first.
    virtual bool IsValidRankUp(const std::string& heroInstanceId,
                               const std::vector<std::string>& martyrsInstanceId) const = 0;
    virtual bool IsValidRankUp(const std::string& heroSku, int heroCurrentRank,
                               const std::vector<Martyr>& martyrs) const = 0;
    // Does nothing unless the rank-up is valid.
    virtual void RankUp(std::string heroInstanceId, std::vector<std::string> heroesToSacrifice) = 0;

    virtual HeroPtr FindOwner(const GearPtr& instance) const = 0;
    virtual void UnequipGear(const GearPtr& gearInstance) = 0;
    // Gives the wearer the gear record's current instance, or takes the piece off when the record has none.
    virtual void UpdateGearInHeroes(std::string gearInstanceId) = 0;

    // Whether this is the first hero of its kind.
    virtual bool AddDiscoveredHero(int heroContentId) = 0;
    // A content id names a kind of hero and an instance id names one owned hero, so several
    // instances can share the content id counted here. The two are an int and a string, which
    // keeps them from being swapped unnoticed.
    virtual int GetHeroesCountByContentId(int contentId) const = 0;
    virtual bool IsHeroAssignedToAnyLoop(const std::string& heroInstanceId) const = 0;

    virtual void SendGetHeroesRequest() = 0;
    // The heroes messages come in two shapes: a plain list of heroes, or entries that pair each
    // hero with its gear. GameActionMocks builds both from the same record.
    virtual void SendGetHeroesWithGearRequest() = 0;
    // A level or rank of 0 is left as it is.
    virtual void SendCheatUpdateHero(const std::string& heroInstanceId, int newLevel, int newRank) = 0;

    // Content ids that the new-hero screen has yet to present; it takes them from the front.
    std::vector<int> newHeroesPendingToShow;
};

// Default arguments, ownership and null rules below matter to whoever changes this class; what
// each public operation promises is written on the interface.
class HeroesService : public IHeroesService {
public:
    // The mediator may be null where no loops run. The content, network and badge services come from the locator.
    HeroesService(std::shared_ptr<IHeroContentService> heroContentService,
                  std::shared_ptr<PersistenceDataHeroes> persistenceDataHeroes,
                  std::shared_ptr<GearService> gearService, const content::IRankTable* rankTable,
                  const content::IRankUpRequirementsTable* rankUpRequirementsTable,
                  std::shared_ptr<ICurrencyService> currencyService, std::shared_ptr<ILoopsMediator> loopMediator,
                  std::shared_ptr<IProgressRecorderService> progressRecorder,
                  std::shared_ptr<foundation::IMessengerService> messengerService,
                  std::shared_ptr<analytics::IAnalyticsService> analyticsService,
                  std::shared_ptr<IPlayerProfileService> playerProfileService);

    void Dispose() override;

    // Returns the member by reference, without a new owner. Whoever keeps the record beyond the
    // call should copy the pointer, which then holds the record even after this service is gone.
    const std::shared_ptr<PersistenceDataHeroes>& heroesPersistenceData() const override { return m_heroes; }
    const std::shared_ptr<IHeroContentService>& heroContentService() const override { return m_heroContentService; }
    const content::IRankTable* rankTable() const override { return m_rankTable; }
    const content::IRankUpRequirementsTable* rankUpRequirementsTable() const override {
        return m_rankUpRequirementsTable;
    }
    const std::shared_ptr<ICurrencyService>& currencyService() const override { return m_currencyService; }

    LevelUpRequirements CanBeLeveledUp(int heroLevel, int heroRank) const override;
    LevelUpRequirements CanBeLeveledUpToSpecificLevel(int currentHeroLevel, int targetLevel,
                                                      int heroRank) const override;
    Price GetLevelUpPrice(const std::string& heroId) const override;
    Price GetLevelUpPrice(int nextLevel) const override;
    int GetNextMilestoneLevel(int currentHeroLevel, int heroRank, int specialLevel) const override;
    int GetMaximumLevelHeroCanLevelUpRightNow(int currentHeroLevel, int heroRank) const override;
    bool IsMaxLevelReached(int currentHeroLevel, int heroRank) const override;
    // C++ takes default arguments from the static type used in the call, not from the override
    // that runs. These two must therefore equal the interface's, or the same call would behave
    // differently through HeroesService and through IHeroesService.
    LevelUpRequirements LevelUp(std::string heroInstanceId, int targetLevel = -1, bool refreshAll = true) override;
    bool CanRankUp(const std::string& heroInstanceId) const override;
    int GetMartyrsNeeded(int heroCurrentRank) const override;
    std::vector<std::string> GetValidMartyrs(const std::string& heroInstanceId) const override;
    bool HasEnoughValidMartyrsToRankUp(const std::string& heroInstanceId) const override;
    bool IsMaxRankReached(const std::string& heroInstanceId) const override;
    bool IsMaxRankReachedForRank(int currentRank) const override;
    bool IsValidMartyr(const std::string& heroInstanceId, const std::string& martyrInstanceId) const override;
    bool IsValidMartyr(const std::string& heroSku, int heroRank, const std::string& martyrSku,
                       int martyrRank) const override;
    bool IsValidRankUp(const std::string& heroInstanceId,
                       const std::vector<std::string>& martyrsInstanceId) const override;
    bool IsValidRankUp(const std::string& heroSku, int heroCurrentRank,
                       const std::vector<Martyr>& martyrs) const override;
    // Both arguments are taken by value, so the operation works on its own copies and does not
    // depend on strings or lists that the caller may change or drop meanwhile.
    void RankUp(std::string heroInstanceId, std::vector<std::string> heroesToSacrifice) override;
    HeroPtr FindOwner(const GearPtr& instance) const override;
    void UnequipGear(const GearPtr& gearInstance) override;
    void UpdateGearInHeroes(std::string gearInstanceId) override;
    bool AddDiscoveredHero(int heroContentId) override;
    int GetHeroesCountByContentId(int contentId) const override;
    bool IsHeroAssignedToAnyLoop(const std::string& heroInstanceId) const override;
    void SendGetHeroesRequest() override;
    void SendGetHeroesWithGearRequest() override;
    void SendCheatUpdateHero(const std::string& heroInstanceId, int newLevel, int newRank) override;

private:
    // Returned by value, so each caller gets a rules object of its own and the class keeps none as
    // a member.
    HeroRules Rules() const;
    void SendLevelUpRequest(const std::string& heroInstanceId, bool flushGameActions);
    void SendRankUpRequest(const std::string& heroInstanceId, const std::vector<std::string>& heroesToSacrifice);
    // Takes the hero as a server message and not as a HeroInstance, so what is tracked comes from
    // the message and not from the record.
    void TrackLevelUp(const rpc::dtos::heroes::HeroDTO& reported) const;
    void TrackRankUp(const rpc::dtos::heroes::HeroDTO& reported) const;
    void Sacrifice(const std::string& martyrInstanceId);
    // Needs only the id, which is all that UpdateGearInHeroes receives; FindOwner starts from a
    // gear instance.
    HeroPtr FindWearer(const std::string& gearInstanceId) const;
    void DiscoverOwnedHeroes();

    // Members are initialised in the order declared here, which differs from the order of the
    // constructor's parameters. An initialiser that reads another member must come after it in
    // this list.
    std::shared_ptr<PersistenceDataHeroes> m_heroes;
    std::shared_ptr<GearService> m_gearService;
    std::shared_ptr<IProgressRecorderService> m_progressRecorder;
    std::shared_ptr<IHeroContentService> m_heroContentService;
    // Null where no loops run, so each use has to allow for that.
    std::shared_ptr<ILoopsMediator> m_loopMediator;
    // This table and the next are plain pointers: nothing here keeps them alive, so they must
    // outlive the service.
    const content::IRankTable* m_rankTable;
    const content::IRankUpRequirementsTable* m_rankUpRequirementsTable;
    std::shared_ptr<ICurrencyService> m_currencyService;
    std::shared_ptr<foundation::IMessengerService> m_messengerService;
    std::shared_ptr<analytics::IAnalyticsService> m_analyticsService;
    std::shared_ptr<IPlayerProfileService> m_playerProfileService;
    // Neither this service nor the next is a constructor parameter, so supplying every argument is
    // not enough to make the class work; both must also be available from the locator.
    foundation::ServiceWrapper<IContentService> m_contentService;
    foundation::ServiceWrapper<network::INetworkService> m_networkService;
};

}  // namespace kinfolds::state
