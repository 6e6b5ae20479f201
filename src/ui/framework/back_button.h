#pragma once

#include <vector>

#include "base/event.h"
#include "engine/scene/component.h"
#include "foundation/services/service_locator.h"

namespace kinfolds::ui {

class BackButtonHandler;

// Gives each back press to the handler that was enabled last, which is whatever the player sees on top.
class IBackButtonService : public virtual foundation::IService {
public:
    virtual const std::vector<engine::Ref<BackButtonHandler>>& registeredHandlers() const = 0;
    virtual void NotifyBackButtonPressed() = 0;
    virtual void Register(const engine::Ref<BackButtonHandler>& handler) = 0;
    virtual void Unregister(const engine::Ref<BackButtonHandler>& handler) = 0;
};

class BackButtonService : public IBackButtonService {
public:
    const std::vector<engine::Ref<BackButtonHandler>>& registeredHandlers() const override { return m_handlers; }
    void NotifyBackButtonPressed() override;
    void Register(const engine::Ref<BackButtonHandler>& handler) override { m_handlers.push_back(handler); }
    void Unregister(const engine::Ref<BackButtonHandler>& handler) override;
    void Dispose() override { m_handlers.clear(); }

private:
    std::vector<engine::Ref<BackButtonHandler>> m_handlers;
};

// Takes the back key while its object is the latest enabled one that wants it.
class BackButtonHandler : public engine::Component {
public:
    static void Describe(engine::Fields<BackButtonHandler>& fields);

    virtual void Trigger() { onBackButton.Invoke(); }

    Event<> onBackButton;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    IBackButtonService* Service();

    std::shared_ptr<IBackButtonService> m_backButtonService;
};

// Offers to quit after raising its event.
class BackButtonHandlerExitGame : public BackButtonHandler {
public:
    void Trigger() override;
};

}  // namespace kinfolds::ui
