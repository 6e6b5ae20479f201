#pragma once

#include <map>

#include "loops/secondary/records/secondary_loop_data.h"
#include "loops/secondary/secondary_loops_dependencies.h"

namespace kinfolds::loops {

// Plays a loop's stored battle on without frames. It draws from the same random streams as the live battle, and
// nothing carries over from one simulation to the next.
class SecondaryLoopsBlackbox {
public:
    SecondaryLoopsBlackbox(std::shared_ptr<state::RandomService> randomService,
                           const content::IKinfoldsContentCatalog& catalog);

    // The record's own snapshot when there is nothing to simulate.
    battle::LoopRawState RunSimulation(SecondaryLoopDataPtr loopData, double seconds);
    // Seconds from the snapshot to the loop's end, or about `maxSeconds` if it lasts longer.
    double PredictEndingTime(SecondaryLoopDataPtr loopData, double maxSeconds);

    // False for an unknown kind of loop and for a battle that is already over.
    bool SetUpContollers();
    // The last step may carry the clock past `seconds`.
    void ExecuteUpdates(double seconds);
    battle::LoopRawState GetCurrentLoopState() const;

private:
    std::shared_ptr<battle::LoopControllerBase> CreateController() const;

    std::shared_ptr<battle::LoopControllerBase> m_loopController;
    const content::IKinfoldsContentCatalog& m_kinfoldsContentCatalog;
    SecondaryLoopDataPtr m_loopData;
    std::shared_ptr<state::RandomService> m_randomService;
};

// Keeps the stored battles true: saves the live one when it is put aside, catches the others up with the present,
// and carries a hero's changes into each that holds the hero.
class SecondaryLoopSnapshotsModule {
public:
    static constexpr float MinElapseTimeForBlackboxToRun = 0.1f;
    static constexpr double ElapseTimeToUpdateSnapshot = 5.0;

    explicit SecondaryLoopSnapshotsModule(SecondaryLoopsService& service);

    // Only for a running or completed loop whose battle is on screen.
    void SaveLiveLoopSnapshot(int liveLoopContentId);
    void SetBattleSnapshot(int loopContentId, battle::LoopRawState snapshot, DateTime savedAt);
    // At most once in five seconds for each loop.
    void SendSaveSnapshotToServer(int loopContentId, const battle::LoopRawState& snapshot);

    // Never past the loop's end time.
    void RunBlackboxToCurrentTimestamp(int loopContentId);
    void RunBlackbox(const SecondaryLoopDataPtr& loopData, double seconds);
    double PredictEndingTimeInBlackbox(const SecondaryLoopDataPtr& loopData, double maxSeconds);

    void HeroLevelChanged(const std::string& heroInstanceId, int newLevel);
    void HeroRankChanged(const std::string& heroInstanceId, int newRank);
    void HeroGearChanged(const std::string& heroInstanceId);

    std::vector<SecondaryLoopDataPtr> GetSecondaryLoopsWithThisHero(const std::string& heroInstanceId) const;
    // -1 when the hero is not among them.
    static int GetMemberIndex(const std::string& heroInstanceId, const std::vector<battle::LoopMemberRawData>& members);

private:
    void UpdateHero(const std::string& heroInstanceId, const char* changeName,
                    const std::function<void(battle::HeroData&)>& change);

    SecondaryLoopsService& m_secondaryLoopsService;
    const SecondaryLoopsDependencies& m_services;
    SecondaryLoopsBlackbox m_sloopBlackbox;
    // When each loop's snapshot last went out through SendSaveSnapshotToServer.
    std::map<int, DateTime> m_snapshots;
};

}  // namespace kinfolds::loops
