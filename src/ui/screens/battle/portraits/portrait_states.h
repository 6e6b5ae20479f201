#pragma once

#include <memory>

#include "foundation/services/service_locator.h"

namespace kinfolds::foundation {
class IMessengerService;
}

namespace kinfolds::ui {

class HeroInteractablePortrait;
class HeroInteractablePortraitFSM;

// One look of an ability portrait, with its response to taps.
class HeroInteractablePortraitFSMState {
public:
    using State = HeroInteractablePortraitFSMState;

    virtual ~HeroInteractablePortraitFSMState() = default;

    void SetFSM(HeroInteractablePortraitFSM& fsm) { m_fsm = &fsm; }

    // The previous state is null for the first.
    virtual void EnterState(const State* /*previousState*/) {}
    virtual void ExitState(const State& /*nextState*/) {}
    virtual void Update() {}
    virtual void DrawGizmos() {}

protected:
    enum class Colors { InCooldown, Ready, Dead };

    struct Look {
        bool interactable = false;
        bool glow = false;
        bool shine = false;
        Colors colors = Colors::Ready;
        bool raised = false;
        bool expanded = false;
    };

    HeroInteractablePortrait& portraitScript() const;
    float enqueuedCooldown() const;
    void Show(const Look& look);
    // Applies the colours of the look that was shown again.
    void KeepColors() const;

private:
    HeroInteractablePortraitFSM* m_fsm = nullptr;
    Colors m_colors = Colors::Ready;
};

// The ability is charging.
class AbilityCooldownState : public HeroInteractablePortraitFSMState {
public:
    void EnterState(const State*) override { Show({.colors = Colors::InCooldown}); }
    void Update() override { KeepColors(); }
};

// The ability is charged but the hero cannot cast it now. A tap is queued.
class AbilityBlockedState : public HeroInteractablePortraitFSMState {
public:
    void EnterState(const State*) override { Show({.interactable = true, .raised = true}); }
    void Update() override { KeepColors(); }
};

// A tap waits, for a few seconds, until the hero can cast.
class AbilityEnqueuedState : public HeroInteractablePortraitFSMState {
public:
    void EnterState(const State*) override;
    void Update() override;

private:
    float m_timeEnqueuedCooldown = 5;
};

// A tap casts the ability.
class AbilityReadyState : public HeroInteractablePortraitFSMState {
public:
    void EnterState(const State*) override;
    void Update() override { KeepColors(); }

private:
    foundation::ServiceWrapper<foundation::IMessengerService> m_messengerService;
};

// The first moments of a cast.
class AbilityPerformingState : public HeroInteractablePortraitFSMState {
public:
    void EnterState(const State*) override;
    void Update() override;

private:
    static constexpr float m_abilityFXLenght = 0.7f;

    float m_currentAbilityFXCooldown = 0;
};

class DeadState : public HeroInteractablePortraitFSMState {
public:
    void EnterState(const State*) override { Show({.colors = Colors::Dead}); }
    void Update() override { KeepColors(); }
};

// Holds a portrait's current state, which is none until the first switch.
class HeroInteractablePortraitFSM {
public:
    explicit HeroInteractablePortraitFSM(HeroInteractablePortrait& portrait) : portraitScript(portrait) {}

    const HeroInteractablePortraitFSMState* currentState() const { return m_currentState.get(); }

    template <class T>
    bool IsIn() const {
        return dynamic_cast<const T*>(currentState()) != nullptr;
    }

    // Does nothing when it is in that state already.
    template <class T>
    void SwitchState() {
        if (!IsIn<T>()) Enter(std::make_shared<T>());
    }

    void Update();

    HeroInteractablePortrait& portraitScript;

private:
    void Enter(const std::shared_ptr<HeroInteractablePortraitFSMState>& next);

    std::shared_ptr<HeroInteractablePortraitFSMState> m_currentState;
};

}  // namespace kinfolds::ui
