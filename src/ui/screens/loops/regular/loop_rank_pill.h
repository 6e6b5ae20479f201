/*
 * Declares the pill for one rank: references to its parts, followed by the state that Initialize
 * fills in. Refresh derives the whole look from that state.
 */
#pragma once

#include "engine/scene/color.h"
#include "engine/scene/component.h"

namespace kinfolds::engine {
class Image;
class Text;
}  // namespace kinfolds::engine

namespace kinfolds::ui {

class QsText;
class ShowHideAnimator;

// One rank on a loop's ranking road, with the wave that it asks for.
class LoopRankPill : public engine::Component {
public:
    static void Describe(engine::Fields<LoopRankPill>& fields);

    // The callback is given the rank; bind it to its owner.
    void Initialize(int rank, bool acquired, bool selected, bool rankeable, bool locked, int waveRequirement,
                    std::function<void(int)> onClickCallBack);
    // Redraws from the stored state alone; it fetches nothing.
    void Refresh();
    void AnimateRankUnlocked();
    // The rank is handed back, so one callback can serve a whole road of pills.
    void OnClick() { InvokeIfSet(m_onClickCallBack, m_rank); }

private:
    engine::Color m_bgColorUnselected;
    engine::Color m_bgColorSelected;
    engine::Ref<engine::Image> m_acquiredBg;
    engine::Ref<engine::Text> m_acquiredRankText;
    engine::Ref<engine::SceneObject> m_checkIcon;
    // Plays the check icon's appearance when a rank has just been gained.
    engine::Ref<ShowHideAnimator> m_checkIconAnimator;
    engine::Ref<engine::Image> m_availableBg;
    engine::Ref<engine::Text> m_availableRankText;
    engine::Ref<engine::SceneObject> m_rankeableLoopAnimation;
    engine::Ref<engine::SceneObject> m_requirementsRoot;
    // Exactly one of the locked and unlocked groups is switched on whenever there is a
    // requirement.
    engine::Ref<engine::SceneObject> m_lockedGroup;
    engine::Ref<engine::SceneObject> m_unlockedGroup;
    engine::Ref<QsText> m_requirementsText;
    engine::Color m_requirementMetTextColor;
    engine::Color m_requirementNotMetTextColor;

    int m_rank = 0;
    bool m_acquired = false;
    bool m_selected = false;
    bool m_rankeable = false;
    // Concerns the wave requirement only, not the price.
    bool m_locked = false;
    // Zero or less means that no requirement is shown.
    int m_waveRequirement = 0;
    std::function<void(int)> m_onClickCallBack;
};

}  // namespace kinfolds::ui
