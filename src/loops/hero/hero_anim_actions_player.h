#pragma once

#include <optional>

#include "loops/hero/hero_anim_event.h"

namespace kinfolds::engine {
struct AnimatorStateInfo;
}

namespace kinfolds::loops {

// Remembers which events have fired during one stay in one state.
class HeroAnimActionEvaluator {
public:
    HeroAnimActionEvaluator(HeroBattleInstanceClient& hero, const HeroAnimationInfo& animInfo);

    // Fires those that are due at this share of the clip and have not fired.
    void EvaluateEvents(float progress);
    void ResetEvents();
    int LaunchedCount() const;

private:
    HeroBattleInstanceClient& m_heroBattleInstanceClient;
    const HeroAnimationInfo& m_currentAnimInfo;
    std::vector<bool> m_animEventsLaunchedFlag;
};

// Fires the events of the state that a hero's animator shows: each once a play, at the latest when the play ends.
class HeroAnimActionsPlayer {
public:
    explicit HeroAnimActionsPlayer(HeroBattleInstanceClient& hero) : m_heroBattleInstance(hero) {}

    void Update();

    // For debugging. Without a current animation the name is empty and the counts are -1.
    float GetCurrentProgress() const { return m_totalAnimProgress; }
    std::string GetCurrentClipName() const { return m_currentAnimInfo ? m_currentAnimInfo->originalClipName : ""; }
    int GetNumberOfEvents() const { return m_currentAnimInfo ? m_currentAnimInfo->GetNumberOfEvents() : -1; }
    int GetNumberOfEventsLaunched() const { return m_currentAnimInfo ? m_animationEventRunner->LaunchedCount() : -1; }

private:
    // Of the topmost layer that is not empty.
    engine::AnimatorStateInfo GetCurrentAnimatorStateInfo() const;

    HeroBattleInstanceClient& m_heroBattleInstance;
    const HeroAnimationInfo* m_currentAnimInfo = nullptr;
    // What m_currentAnimInfo was found for, so that it is looked for by name only when the state changes.
    const HeroBattleAnimations* m_lookedUpIn = nullptr;
    int m_lookedUpState = 0;
    std::optional<HeroAnimActionEvaluator> m_animationEventRunner;
    float m_totalAnimProgress = 0;
    int m_previousStateHash = -1;
    int m_lastAnimationLoopCount = 0;
};

}  // namespace kinfolds::loops
