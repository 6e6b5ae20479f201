#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

// The records that messenger events carry; messenger_events.h says which event carries which. They
// travel by value. Those of the network are in network/network_events.h.

namespace kinfolds::battle {
enum class HeroType : int;
}
namespace kinfolds::kinfold {
class KinfoldMemberInstance;
}
namespace kinfolds::loops {
class HeroBattleInstanceClient;
}
namespace kinfolds::ui {
class Screen;
}

namespace kinfolds::foundation {

class GearInstance;
class HeroInstance;
class NonFungibleCurrencyInstance;

struct PlayerNameChangedData {
    std::string playerName;
};

struct PlayerXPData {
    uint64_t totalXp = 0;
    int level = 0;
    uint64_t currentLevelBaseXp = 0;
    uint64_t nextLevelBaseXp = 0;
};

// The screens are valid during the broadcast. The name serves listeners that cannot see the screen classes.
struct ScreenChangedEventData {
    ui::Screen* screenFrom = nullptr;
    ui::Screen* screenTo = nullptr;
    std::string screenToName;
};

struct KinfoldMemberEventData {
    int slotIdx = -1;
    std::shared_ptr<kinfold::KinfoldMemberInstance> memberInstance;
};

enum class NameCheckResult { Free = 1, Taken, Inappropriate, NotCorrectLength };

struct KinfoldNameCheckData {
    bool isValid = false;
    NameCheckResult result{};
};

struct HeroStatusData {
    std::string sku;
    std::string rankSku;
    std::string roleSku;
    std::string displayName;
    glm::vec2 screenPos{};  // in the viewport, 0 to 1
    std::string debugMessage;
    battle::HeroType heroType{};
    int level = 0;
    int battleSlot = 0;
    float lifePercentage = 0;
    float abilityCooldownPercentage = 0;
    bool canAbilityBePerform = false;
    bool isInCorrectStateToPerformAbility = false;
    bool abilityPendingToPerform = false;
    bool isPerformingAbility = false;
};

struct LoopScreenData {
    static LoopScreenData EmptyData() { return {}; }

    int64_t killCount = 0;
    int waveCount = 0;
    std::vector<HeroStatusData> heroData;
    // From 0 to 1, or -1 when the broadcaster has no figure.
    float allyTeamHpNormalized = 0;
    float enemyTeamHpNormalized = 0;
};

struct LoopPrebattleHeroData {
    int loopContentId = 0;
    std::string heroInstanceId;
    int slotIdx = 0;
};

struct LoopPrebattleData {
    int loopContentId = 0;
    std::vector<std::string> heroesInstanceIds;
    std::vector<std::string> heroesInstanceIdsBySlot;  // an empty text for an empty slot
};

struct HeroHpChange {
    std::shared_ptr<loops::HeroBattleInstanceClient> hero;
    float hpIncrement = 0;
    bool critical = false;
};

struct MissionMessageData {
    template <class MissionDefinition>
    void SetValuesFromMission(const MissionDefinition& mission) {
        missionId = mission.Id();
        missionSku = mission.Sku();
        missionContextId = mission.MissionContextId();
    }

    int missionId = 0;
    std::string missionSku;
    int missionContextId = 0;
};

struct CurrencyMessageData {
    int currencyContentId = 0;
    bool fungible = false;
    int64_t amount = 0;  // -1 for a removed unique item
    std::vector<std::shared_ptr<NonFungibleCurrencyInstance>> nonFungibleInstances;
};

struct GearMessageData {
    std::shared_ptr<GearInstance> gearInstance;
    std::shared_ptr<HeroInstance> heroInstance;
};

enum class CheatType {
    SecondaryLoopTimesStarted,
    SecondaryLoopTimesCompleted,
    SecondaryLoopLockOverride,
    SecondaryLoopMaxWaveReached,
    CampaignLoopStageChanged,
    CampaignLoopChapterChanged,
    MainLoopLockOverride,
};

}  // namespace kinfolds::foundation
