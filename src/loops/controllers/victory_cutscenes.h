#pragma once

#include "engine/assets/assets.h"
#include "engine/scene/component.h"
#include "loops/fwd.h"

namespace kinfolds::loops {

// The scenes that can be played after a victory, and the heroes that each one suits.
class SecondaryLoopVictoryCutsceneDatabase : public engine::Asset {
public:
    struct VictoryCutsceneSettings {
        static void Describe(engine::Fields<VictoryCutsceneSettings>& fields);

        // A timeline with its own cameras and effects.
        engine::AssetReference prefab;
        std::string heroAnimationToPlay = "replaceable_victory_grounded";
        // The skus of the heroes that can take the lead.
        std::vector<std::string> heroesAllowed;
    };

    static void Describe(engine::Fields<SecondaryLoopVictoryCutsceneDatabase>& fields);

    // A random scene that suits one of the heroes, and that hero. Both are null when none does.
    const VictoryCutsceneSettings* GetRandomVictoryCutscene(const battle::HeroList& currentHeroes,
                                                            battle::HeroPtr& mainHero) const;

    std::vector<VictoryCutsceneSettings> victoryCutsceneSettings;
};

// Where the heroes stand in an environment during a victory scene.
class SecondaryLoopVictorySlots : public engine::Component {
public:
    static void Describe(engine::Fields<SecondaryLoopVictorySlots>& fields);

    engine::Ref<engine::Transform> victoryMainHeroSlot;
    // One for each other hero of a full team.
    std::vector<engine::Ref<engine::Transform>> victoryHeroSlot;
};

}  // namespace kinfolds::loops
