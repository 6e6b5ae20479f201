#pragma once

#include "engine/scene/component.h"
#include "foundation/services/service_locator.h"

namespace kinfolds::ui {

class TutorialUIElement;

// The tutorial service's registry of elements. The service is registered under this interface too.
class ITutorialUIElementRegistry : public virtual foundation::IService {
public:
    // False when another element holds the id.
    virtual bool RegisterUIElement(TutorialUIElement& element) = 0;
    virtual bool UnregisterUIElement(TutorialUIElement& element) = 0;
};

// Gives its object an id by which tutorial scripts can point at it. Without a tutorial service it does nothing.
class TutorialUIElement : public engine::Component {
public:
    static void Describe(engine::Fields<TutorialUIElement>& fields);

    const std::string& id() const { return m_id; }
    // An element that is inactive or disabled only stores the id.
    void SetId(std::string newId);
    void RegisterToService();
    void UnregisterFromService();

    bool isBeingDestroyed = false;

private:
    void Awake() override;
    void OnDestroy() override;
    void OnApplicationQuit() override { m_isQuitting = true; }

    std::string m_id;
    bool m_isRegistered = false;
    bool m_isQuitting = false;
};

}  // namespace kinfolds::ui
