/*
 * Registers an element under its id when it awakes and takes it out when it is destroyed or
 * renamed. The flag m_isRegistered holds the registry's last answer, so an element that was
 * refused is not unregistered either.
 */
#include "ui/widgets/tutorial_ui_element.h"

#include "ui/widgets/tutorial_ids.h"

namespace kinfolds::ui {
namespace {

std::shared_ptr<ITutorialUIElementRegistry> FindRegistry() {
    const auto& locator = foundation::ServiceLocator::Instance();
    return locator.IsRegistered<ITutorialUIElementRegistry>() ? locator.Get<ITutorialUIElementRegistry>() : nullptr;
}

}  // namespace

void TutorialUIElement::Describe(engine::Fields<TutorialUIElement>& fields) {
    DescribeTutorialId(fields, "m_id", &TutorialUIElement::m_id, TutorialIdForm::Follows::Nothing);
}

void TutorialUIElement::SetId(std::string newId) {
    // Comes before the new id is stored, so the registry still sees the old one.
    UnregisterFromService();
    m_id = std::move(newId);
    if (GetSceneObject().ActiveInHierarchy() && IsEnabled() && !m_id.empty()) RegisterToService();
}

void TutorialUIElement::RegisterToService() {
    // A second registration would be refused, and the element would then never unregister.
    if (m_isRegistered || m_id.empty()) return;
    if (const auto registry = FindRegistry()) m_isRegistered = registry->RegisterUIElement(*this);
}

void TutorialUIElement::UnregisterFromService() {
    // The flag is cleared even if the registry is gone by now, so a second call does nothing.
    if (!std::exchange(m_isRegistered, false)) return;
    if (const auto registry = FindRegistry()) registry->UnregisterUIElement(*this);
}

void TutorialUIElement::Awake() {
    if (!m_id.empty()) RegisterToService();
}

void TutorialUIElement::OnDestroy() {
    // Set first, so that it is already true while the registry is called.
    isBeingDestroyed = true;
    if (!m_isQuitting) UnregisterFromService();
}

}  // namespace kinfolds::ui
