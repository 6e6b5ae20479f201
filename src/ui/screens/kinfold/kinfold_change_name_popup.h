/*
 * Splits the renaming of a kinfold in two: a popup that takes the text and checks it, and a
 * controller that stands between the popup and the kinfold service. The popup holds the controller
 * through its interface, so another implementation can take its place. An edit in the input field
 * leads to a new check of the confirm button.
 */
#pragma once

#include "device/assets/address_references.h"
#include "engine/ui/controls/input_field.h"
#include "foundation/services/service_locator.h"
#include "ui/framework/screens/screen.h"

namespace kinfolds::kinfold {
class IKinfoldService;
}

namespace kinfolds::ui {

class ExtendedButton;

class IKinfoldChangeNamePopUpScreenController {
public:
    virtual ~IKinfoldChangeNamePopUpScreenController() = default;

    virtual std::string GetKinfoldName() = 0;
    // Bind both actions to their owner.
    virtual void ChangeKinfoldName(const std::string& name, Action onRequestSent, Action onResponseReceived) = 0;
};

class KinfoldChangeNamePopUpScreenController : public IKinfoldChangeNamePopUpScreenController {
public:
    std::string GetKinfoldName() override;
    void ChangeKinfoldName(const std::string& name, Action onRequestSent, Action onResponseReceived) override;

private:
    // The service is only forward-declared in this header, so a source file that calls through the
    // wrapper must include the full type.
    foundation::ServiceWrapper<kinfold::IKinfoldService> m_kinfoldService;
};

// Renames the kinfold. Its confirm button works only for a new name of the right length.
class KinfoldChangeNamePopUpScreen : public Popup {
public:
    static inline const device::AddressReference& s_address = device::AddressReferences::Moulds::UI::Screens::
        KinfoldManagement::ChangeKinfoldName::PF_KinfoldChangeNamePopUpScreen;
    static constexpr int MinKinfoldNameSize = 3;
    static constexpr int MaxKinfoldNameSize = 25;

    static void Describe(engine::Fields<KinfoldChangeNamePopUpScreen>& fields);

    bool ValidateNewKinfoldName(const std::string& name);
    void RefreshConfirmButtonState();
    // The text goes unused: RefreshConfirmButtonState takes no name and has to get it by itself,
    // which lets it run without an edit too.
    void OnInputFieldChanged(const std::string& text) { RefreshConfirmButtonState(); }
    void OnConfirmButtonPreseed();
    void OnCancelButtonPressed();

private:
    void LoadController() override;
    void OnInitialize() override;
    void OnOpen() override;

    std::shared_ptr<IKinfoldChangeNamePopUpScreenController> m_controller;
    engine::Ref<engine::InputField> m_nameIputField;
    engine::Ref<ExtendedButton> m_confirmButton;
    bool m_useMockData = false;
    std::shared_ptr<engine::Asset> m_mockModel;
};

}  // namespace kinfolds::ui
