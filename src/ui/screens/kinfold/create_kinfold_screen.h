/*
 * Declares the screen for founding a kinfold and the controller that stands between it and the
 * services. The screen holds the widgets, the length rule and the chosen role, while the
 * controller sends the name check and the founding request and supplies the roles. Going through
 * the interface lets LoadController pick a mock instead of the real controller. Replies reach the
 * screen in two ways: as actions passed with the request, which drive the loading overlay, and as
 * messages, which carry the outcome.
 */
#pragma once

#include "device/assets/address_references.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/toggle.h"
#include "foundation/messaging/messenger_events.h"
#include "ui/framework/screens/message_subscriptions.h"
#include "ui/framework/screens/screen.h"
#include "ui/screens/kinfold/kinfold_widgets.h"

namespace kinfolds::ui {

class ICreateKinfoldScreenController {
public:
    // A role on offer: the sku is what the request sends, the tid is what the toggle's label
    // localises.
    struct HeroRole {
        std::string sku;
        std::string tidName;
    };

    virtual ~ICreateKinfoldScreenController() = default;

    // Returns nothing, since the verdict comes back as a KinfoldNameCheckFinished message.
    virtual void ValidateKinfoldNameWithServer(const std::string& name) = 0;
    // Bind both actions to their owner.
    virtual void CreateKinfold(const std::string& name, bool isPrivate, const std::string& roleSku,
                               Action onRequestSent, Action onResponseReceived) = 0;
    // The order matters: entry 0 belongs to the first role toggle, entry 1 to the second, and so
    // on.
    virtual std::vector<HeroRole> GetHeroRoles() = 0;
};

class CreateKinfoldScreenController : public ICreateKinfoldScreenController {
public:
    // The selection a new screen starts with, before a toggle has set another.
    static constexpr const char* RoleAnySku = "role_any";
    static constexpr const char* RoleAnyName = "TID_ROLE_ANY";

    void ValidateKinfoldNameWithServer(const std::string& name) override;
    void CreateKinfold(const std::string& name, bool isPrivate, const std::string& roleSku, Action onRequestSent,
                       Action onResponseReceived) override;
    std::vector<HeroRole> GetHeroRoles() override;

private:
    foundation::ServiceWrapper<kinfold::IKinfoldService> m_kinfoldService;
    foundation::ServiceWrapper<foundation::IMessengerService> m_messenger;
};

// Founds a kinfold: its name, checked for length at once and by the server when typing ends, its privacy and the role
// it asks for. The welcome popup follows once the server has made it.
class CreateKinfoldScreen : public Screen, public foundation::IMessageListener {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::KinfoldManagement::CreateKinfold::PF_CreateKinfoldScreen;
    // Both limits are inclusive and count UTF-16 units, so a character outside the basic plane,
    // such as many emoji, uses two.
    static constexpr int MinKinfoldNameSize = 3;
    static constexpr int MaxKinfoldNameSize = 25;

    // Localisation keys, not display text. They are looked up as written, so each must match its
    // localisation entry letter for letter.
    struct TIDs {
        static constexpr const char* IfSkipAutomatedNameText = "TID_UI_KINFOLD_MGMT_CREATE_LABEL_NAME";
        static constexpr const char* NameNotCorrectLenghtText = "TID_UI_KINFOLD_CREATE_NAME_INCORRECT_LENGHT";
        static constexpr const char* CheckingNameText = "TID_UI_KINFOLD_CREATE_NAME_CHECKING";
        static constexpr const char* GoodNameText = "TID_UI_KINFOLD_CREATE_NAME_IS_AVAIALABLE";
        static constexpr const char* NameTakenText = "TID_UI_KINFOLD_CREATE_NAME_ALREADY_EXISTS";
        static constexpr const char* InappropiateNameText = "TID_UI_KINFOLD_CREATE_NAME_INAPPROPIATE";
        static constexpr const char* ConfirmCreateTitle = "TID_KINFOLD_CONFIRMATION_CREATE_KINFOLD_TITLE";
        static constexpr const char* ConfirmCreateContent = "TID_KINFOLD_CONFIRMATION_CREATE_KINFOLD_CONTENT";
    };

    static void Describe(engine::Fields<CreateKinfoldScreen>& fields);
    static bool IsNameLenghtCorrect(const std::string& name);

    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;
    void OnKinfoldNameInputChanged(const std::string& name);
    void OnKinfoldNameEditEnd(const std::string& name);
    void OnPrivacyToggleChanged(bool isPrivate);
    // Takes the toggle itself, because its place in m_requestedRoleToggles decides the role.
    void OnRequestedRoleToggleChanged(const engine::Ref<engine::Toggle>& toggle);
    void OnClickCreateKinfold();
    const std::string& selectedRoleSku() const { return m_selectedRoleSku; }

private:
    void LoadController() override;
    void OnInitialize() override;
    void OnGetFocus() override;
    // Pairs with the Listen in OnGetFocus, so messages that come while another screen has the
    // focus are not handled here.
    void OnLoseFocus() override { m_events.Stop(); }

    void SetKinfoldNameMessageText(const std::string& tid, bool isError);
    void CreateKinfold(const std::string& name, bool isPrivate);
    void OnJoinedKinfold(const foundation::MessageData& data);

    engine::Ref<engine::InputField> m_kinfoldNameInput;
    engine::Ref<engine::Toggle> m_privateKinfoldToggle;
    engine::Ref<QsText> m_messageLabel;
    // Opaque red unless the described field supplies another colour.
    engine::Color m_errorMessageColor{1, 0, 0, 1};
    // Filled from the label in OnInitialize, so it must not be used earlier.
    engine::Color m_defaultMessageColor;
    std::vector<engine::Ref<engine::Toggle>> m_requestedRoleToggles;
    engine::Ref<engine::SceneObject> m_requestedRoleGroup;
    // Runs parallel to m_requestedRoleToggles by index and is read anew at each focus; the lengths
    // may differ, so lookups check the bounds.
    std::vector<ICreateKinfoldScreenController::HeroRole> m_heroRoles;
    // Keeps its value when focus returns and no toggle is on.
    std::string m_selectedRoleSku = CreateKinfoldScreenController::RoleAnySku;
    bool m_useMockData = false;
    std::shared_ptr<engine::Asset> m_mockModel;
    std::shared_ptr<ICreateKinfoldScreenController> m_controller;
    Owner m_focus;
    MessageSubscriptions m_events{this,
                                  {foundation::MessengerEvents::KinfoldNameCheckFinished,
                                   foundation::MessengerEvents::KinfoldFinishedJoiningNewKinfold}};
};

// Whether a join that the service reports ended in a kinfold: a failed one carries -1.
bool IsFailedJoin(const foundation::MessageData& data);

}  // namespace kinfolds::ui
