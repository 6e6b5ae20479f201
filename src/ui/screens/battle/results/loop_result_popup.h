#pragma once

#include "ui/screens/battle/battle_screen_parameters.h"
#include "ui/widgets/fwd.h"

namespace kinfolds::presentation {
class CutsceneService;
}

namespace kinfolds::ui {

// What the popups about a secondary loop's battle have in common: the loop's name, its heroes, a place for rewards to
// fly to, and the steps of settling the loop with the server.
class LoopResultPopup : public Popup, public foundation::IMessageListener {
public:
    using Params = LoopResultParams;

    static void Describe(engine::Fields<LoopResultPopup>& fields);

protected:
    void OnOpen() override;
    void OnClose() override;
    void OnGetFocus() override;
    void OnLoseFocus() override;

    // Takes the loading overlay away and shows the text as a toast.
    virtual void ShowErrorNotification(const std::string& text);
    // Callbacks for a request, bound to this popup. A payload of false makes the overlay see-through.
    Action LoadingOverlayCallback(foundation::MessageData payload = {});
    std::function<void(const std::string&)> ErrorCallback();

    // The block is lifted even if this popup is destroyed meanwhile.
    Task<> BlockInputFor(int milliseconds) const;
    // Does nothing unless heroes wait to be presented.
    Task<> PresentNewHeroesAfter(int milliseconds);
    void ShowHeroPills(const std::vector<UIHeroDTOPtr>& heroes) const;
    void ConsumeReadyBadge() const;

    engine::Ref<QsText> m_loopNameText;
    engine::Ref<ShowHideAnimator> m_victoryAnimation;
    bool m_useMockData = false;
    std::shared_ptr<engine::Asset> m_mockModel;
    std::shared_ptr<Params> m_params;

private:
    engine::Ref<engine::Transform> m_heroIconsHolder;
    engine::Ref<HeroPill> m_heroIconPillTemplate;
    engine::Ref<engine::Transform> m_currenciesAnchor;
    foundation::ServiceWrapper<presentation::CutsceneService> m_cutsceneService;
    foundation::ServiceWrapper<state::IHeroesService> m_heroesService;
    foundation::ServiceWrapper<state::IUIBadgeService> m_uiBadgeService;
};

}  // namespace kinfolds::ui
