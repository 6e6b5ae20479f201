#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/owner.h"

namespace kinfolds::foundation {

class FSM;

// A state of a machine. Transitions belong to the state they leave, and do not own their targets:
// every target must have been added to some machine.
class IFSMState : public virtual Owner {
public:
    virtual const std::string& name() const = 0;
    virtual void OnEnter() = 0;
    virtual void OnUpdate(float dt) = 0;
    virtual void OnExit() = 0;
    // Throws when the state already has a transition for the id.
    virtual void AddTransition(std::string_view id, const std::shared_ptr<IFSMState>& state) = 0;
    virtual std::shared_ptr<IFSMState> GetTransition(std::string_view id) const = 0;
    virtual void SendEvent(std::string_view eventId) = 0;
};

// The name and the transition table that plain states and whole machines have in common.
class FSMNode : public IFSMState {
public:
    explicit FSMNode(std::string name) : m_name(std::move(name)) {}

    const std::string& name() const override { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    void AddTransition(std::string_view id, const std::shared_ptr<IFSMState>& state) override;
    std::shared_ptr<IFSMState> GetTransition(std::string_view id) const override;

private:
    std::string m_name;
    std::map<std::string, std::weak_ptr<IFSMState>, std::less<>> m_transitions;
};

// A finite state machine, which can itself be a state of an outer machine. Events are not queued:
// one sent from inside OnEnter or OnExit is handled at once.
class FSM : public FSMNode {
public:
    using FSMNode::FSMNode;
    FSM(const FSM&) = delete;
    FSM& operator=(const FSM&) = delete;

    // The machine owns its states. The first one added is the initial state.
    void AddState(std::shared_ptr<IFSMState> state) { m_states.push_back(std::move(state)); }
    std::shared_ptr<IFSMState> GetCurrentState() const { return m_currentState.lock(); }

    void OnEnter() override;
    void OnUpdate(float dt) override;
    void OnExit() override;
    void SendEvent(std::string_view eventId) override;
    void ChangeState(std::shared_ptr<IFSMState> newState);

private:
    friend class FSMState;

    std::vector<std::shared_ptr<IFSMState>> m_states;
    std::weak_ptr<IFSMState> m_currentState;
    // Lets states that outlive the machine see that it is gone.
    std::shared_ptr<FSM*> m_self = std::make_shared<FSM*>(this);
};

// The base of plain states. Its events go to its owner, which need not be the machine that holds it.
class FSMState : public FSMNode {
public:
    FSMState(std::string name, FSM& owner) : FSMNode(std::move(name)), m_owner(owner.m_self) {}

    void OnEnter() override {}
    void OnUpdate(float /*dt*/) override {}
    void OnExit() override {}
    void SendEvent(std::string_view eventId) override;

private:
    friend class FSMAction;

    std::weak_ptr<FSM*> m_owner;
};

// One step of a configurable state.
class FSMAction : public virtual Owner {
public:
    explicit FSMAction(const FSMState& owner) : m_machine(owner.m_owner) {}

    virtual void OnEnter() {}
    // False holds back the actions behind this one for the frame.
    virtual bool OnUpdate(float /*dt*/) { return true; }
    virtual void OnExit() {}

    // Sends to the machine that owns the action's state.
    void SendEvent(std::string_view eventId);

private:
    std::weak_ptr<FSM*> m_machine;
};

// A state made of an ordered list of actions.
class FSMConfigurableState : public FSMState {
public:
    using FSMState::FSMState;

    void AddAction(std::shared_ptr<FSMAction> action) { m_actions.push_back(std::move(action)); }

    void OnEnter() override;
    void OnUpdate(float dt) override;
    void OnExit() override;

private:
    std::vector<std::shared_ptr<FSMAction>> m_actions;
};

}  // namespace kinfolds::foundation
