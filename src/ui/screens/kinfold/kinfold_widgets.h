#pragma once

#include <optional>

#include "engine/animation/tween_animation.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"
#include "foundation/messaging/messenger_service.h"
#include "foundation/services/service_locator.h"
#include "kinfold/model/kinfold_instance.h"
#include "ui/view_models/kinfold_dtos.h"

namespace kinfolds::kinfold {
class IKinfoldService;
}

namespace kinfolds::ui {

class IUIService;
class QsText;
class SwitchToggle;

// A role that a kinfold can ask for, as the kinfold screens list them.
struct HeroRoleUIData {
    std::string sku;
    std::string tidName;
    engine::AssetReference spriteReference;
};

// The content's roles in id order, then any role.
std::vector<HeroRoleUIData> ReadHeroRoles();
// The one error line that the kinfold screens write when the content has not three roles.
void CheckHeroRoleCount(size_t entries);

// Kinfold names are measured in UTF-16 code units, as the server measures them.
int Utf16Length(std::string_view utf8);

// Joining a kinfold, by the search or by an invitation, takes the player out of their own: both ask this first, and run
// the join only on yes. Bind it to its owner.
void AskToLeaveKinfoldForAnother(const foundation::ServiceWrapper<IUIService>& uiService, std::function<void()> join);

class IKinfoldFooterWidgetController {
public:
    virtual ~IKinfoldFooterWidgetController() = default;

    virtual void SendWantedRoles(std::vector<std::string> roleSkus) = 0;
    virtual std::vector<HeroRoleUIData> GetHeroRolesData() = 0;
    virtual void SetKinfoldPrivacy(bool isPrivate) = 0;
    virtual kinfold::KinfoldPrivilegesRole GetPlayerPrivilegesRole() = 0;
    virtual std::shared_ptr<UIKinfoldDTO> GetKinfoldInfo() = 0;
};

class KinfoldFooterWidgetController : public IKinfoldFooterWidgetController {
public:
    static constexpr const char* RoleAnySku = "role_any";
    static constexpr const char* RoleAnyName = "TID_ROLE_ANY";

    void SendWantedRoles(std::vector<std::string> roleSkus) override;
    std::vector<HeroRoleUIData> GetHeroRolesData() override { return ReadHeroRoles(); }
    void SetKinfoldPrivacy(bool isPrivate) override;
    kinfold::KinfoldPrivilegesRole GetPlayerPrivilegesRole() override;
    std::shared_ptr<UIKinfoldDTO> GetKinfoldInfo() override;

private:
    foundation::ServiceWrapper<kinfold::IKinfoldService> m_kinfoldService;
};

// A kinfold's crest in a list of kinfolds. Kinfolds carry no emblem of their own, so the crest shows the first letter
// of the name on one of a few colours, always the same for the same name, and kinfolds side by side look apart.
class KinfoldCrest : public engine::UiComponent {
public:
    static void Describe(engine::Fields<KinfoldCrest>& fields);

    // On the name's own colour, or on the one a list chose for it (see ColorIndicesOf).
    void Show(std::string_view kinfoldName, std::optional<size_t> colorIndex = std::nullopt);
    size_t colorCount() const { return m_colors.size(); }

    // The first letter of a name in capitals, or nothing for a blank name.
    static std::string InitialOf(std::string_view kinfoldName);
    // Which of `count` colours a name takes; the same in every run.
    static size_t ColorIndexOf(std::string_view kinfoldName, size_t count);
    // The colours of the crests of a list, in its order. Each name keeps its own colour unless a name above it took
    // that colour first; it then takes the next colour that no crest of the list shows yet, so that a short list never
    // repeats a colour. The same name always shows the same colour within the list.
    static std::vector<size_t> ColorIndicesOf(const std::vector<std::string_view>& kinfoldNames, size_t count);

private:
    engine::Ref<engine::Image> m_shield;
    engine::Ref<engine::Text> m_initial;
    std::vector<engine::Color> m_colors;
};

// One role of the footer's choice.
class KinfoldFooterRoleToggle : public engine::UiComponent {
public:
    static void Describe(engine::Fields<KinfoldFooterRoleToggle>& fields);

    void SetUp(HeroRoleUIData role);
    void SetToggleIsOn(bool isOn) { m_toggle->SetIsOn(isOn); }
    bool IsToggleOn() const { return m_toggle->IsOn(); }
    const HeroRoleUIData& heroRoleUIData() const { return m_heroRoleUIData; }

private:
    engine::Ref<engine::Toggle> m_toggle;
    engine::Ref<engine::Image> m_roleIcon;
    engine::Ref<engine::Image> m_roleIconCheckmark;
    engine::Ref<QsText> m_roleNameLabel;
    HeroRoleUIData m_heroRoleUIData;
};

// The kinfold's privacy and the role it advertises as wanted. A member sees the role only.
class KinfoldFooterWidget : public engine::UiComponent, public foundation::IMessageListener {
public:
    static void Describe(engine::Fields<KinfoldFooterWidget>& fields);

    void OnCurrentRolePressed();
    void OnCancelRoleSelectionPressed();
    void OnPrivacyToggleChanged(bool isPublic);
    // The privacy switch is there exactly while the player leads the kinfold, so it follows a promotion, a demotion and
    // a move to another kinfold, also while the footer is shown.
    void Refresh();
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;
    bool isRoleSelectionOpen() const { return m_isRoleSelectionOpen; }

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void ShowSelectionIcons(bool open);
    void ShowPrivacy(const UIKinfoldDTO& info);
    void ShowSelectedRole(const KinfoldFooterRoleToggle& toggle);
    void ConfirmRoleSelection();

    engine::Ref<engine::SceneObject> m_backButton;
    engine::Ref<engine::SceneObject> m_privacyGroup;
    engine::Ref<SwitchToggle> m_privacyToggle;
    engine::Ref<engine::Image> m_selectedRoleImage;
    engine::Ref<engine::SceneObject> m_checkmarkIconGO;
    engine::Ref<engine::TweenAnimation> m_tweenAnimator;
    engine::Ref<engine::SceneObject> m_closeRoleSelectionButton;
    std::vector<engine::Ref<KinfoldFooterRoleToggle>> m_roleToggles;
    engine::Ref<KinfoldFooterRoleToggle> m_anyRoleToggle;
    bool m_isRoleSelectionOpen = false;
    std::shared_ptr<IKinfoldFooterWidgetController> m_controller;
    Owner m_enabled;
    foundation::ServiceWrapper<foundation::IMessengerService> m_messenger;
};

// A tab of the kinfold screens' tab bars.
class KinfoldSubMenuButton : public engine::UiComponent {
public:
    static void Describe(engine::Fields<KinfoldSubMenuButton>& fields);

    void SetUp(Action onButtonClick) { m_onButtonClick = std::move(onButtonClick); }
    void OnButtonClick() { InvokeIfSet(m_onButtonClick); }
    void SetAsSelected();
    void SetAsUnselected();

private:
    engine::Ref<engine::SceneObject> m_selectedGO;
    engine::Ref<engine::SceneObject> m_unselectedGO;
    Action m_onButtonClick;
};

// Two tabs, each opening a screen; the tab of the screen the bar stands on does nothing.
class KinfoldTabBar : public engine::UiComponent {
protected:
    void SetUpTabs(int currentSection, const engine::Ref<KinfoldSubMenuButton>& first,
                   const engine::Ref<KinfoldSubMenuButton>& second, std::string firstScreen, std::string secondScreen);
    void OpenUnlessCurrent(int section, const std::string& screenId) const;

    int m_currentSection = 0;
};

class KinfoldBottomSubMenuWidget : public KinfoldTabBar {
public:
    enum class Section { MyKinfold = 0, Recruitment = 1 };
    static void Describe(engine::Fields<KinfoldBottomSubMenuWidget>& fields);

    void OnClickMyKinfold() { OpenUnlessCurrent(0, "KinfoldScreen"); }
    void OnClickRecruitment() { OpenUnlessCurrent(1, "KinfoldRecruitmentSearchPlayerScreen"); }

private:
    void Start() override;
    engine::Ref<KinfoldSubMenuButton> m_myKinfoldButton;
    engine::Ref<KinfoldSubMenuButton> m_recruitmentButton;
};

class KinfoldChangeTopSubMenuWidget : public KinfoldTabBar {
public:
    enum class Section { Invitations = 0, SearchKinfold = 1 };
    static void Describe(engine::Fields<KinfoldChangeTopSubMenuWidget>& fields);

    void OnClickInvitations() { OpenUnlessCurrent(0, "KinfoldChangeInvitationsScreen"); }
    void OnClickApplications() { OpenUnlessCurrent(1, "KinfoldChangeSearchScreen"); }

private:
    void Start() override;
    engine::Ref<KinfoldSubMenuButton> m_invitationButton;
    engine::Ref<KinfoldSubMenuButton> m_searchKinfoldButton;
};

class KinfoldRecruitmentTopSubMenuWidget : public KinfoldTabBar {
public:
    enum class Section { Invites = 0, Requests = 1 };
    static void Describe(engine::Fields<KinfoldRecruitmentTopSubMenuWidget>& fields);

    void OnClickInvites() { OpenUnlessCurrent(0, "KinfoldRecruitmentSearchPlayerScreen"); }
    void OnClickRequests() { OpenUnlessCurrent(1, "KinfoldRecruitmentPlayersRequestScreen"); }

private:
    void Start() override;
    engine::Ref<KinfoldSubMenuButton> m_invitationButton;
    engine::Ref<KinfoldSubMenuButton> m_requestKinfoldButton;
};

// The header of a section that folds away.
class KinfoldSectionTitle : public engine::UiComponent {
public:
    static void Describe(engine::Fields<KinfoldSectionTitle>& fields);

    void Expand() { Show(true); }
    void Collapse() { Show(false); }

private:
    void Show(bool expanded);

    engine::Ref<engine::SceneObject> m_section;
    engine::Ref<engine::SceneObject> m_expandedArrow;
    engine::Ref<engine::SceneObject> m_collapseArrow;
};

// The kinfold's name, with an edit button for its masters.
class CurrentKinfoldNameWidget : public engine::UiComponent, public foundation::IMessageListener {
public:
    static void Describe(engine::Fields<CurrentKinfoldNameWidget>& fields);

    void Refresh();
    std::string GetDisplayedName() const { return m_kinfoldNameLabel->GetText(); }
    void OnEditKinfoldNameButton();
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    engine::Ref<engine::Text> m_kinfoldNameLabel;
    engine::Ref<engine::SceneObject> m_kinfoldNameEditButton;
    bool m_isEditButtonEnableInScreen = false;
    foundation::ServiceWrapper<kinfold::IKinfoldService> m_kinfoldService;
    foundation::ServiceWrapper<IUIService> m_uiService;
    foundation::ServiceWrapper<foundation::IMessengerService> m_messenger;
};

}  // namespace kinfolds::ui
