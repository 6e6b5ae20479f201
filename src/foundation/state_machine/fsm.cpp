/*
 * Runs state machines whose states name their successors by event id. SendEvent looks the id up in
 * the current state, and ChangeState exits that state and enters the new one, all within the call.
 * States and actions reach their machine through a weak pointer to its m_self, so their events do
 * nothing once it is gone.
 */
#include "foundation/state_machine/fsm.h"

#include "base/exceptions.h"
#include "foundation/kernel/logging/log_channels.h"

namespace kinfolds::foundation {
namespace {

void SendTo(const std::weak_ptr<FSM*>& machine, std::string_view eventId) {
    if (machine.expired()) return;
    // The lock lasts for this line only. Held across SendEvent, it would keep m_self's pointer
    // alive, and the expired check in ChangeState would miss a machine destroyed meanwhile.
    FSM* target = *machine.lock();
    target->SendEvent(eventId);
}

}  // namespace

void FSMNode::AddTransition(std::string_view id, const std::shared_ptr<IFSMState>& state) {
    if (!m_transitions.emplace(id, state).second) {
        throw ArgumentException(Format("State [{0}] already has a transition for [{1}].", m_name, id));
    }
}

std::shared_ptr<IFSMState> FSMNode::GetTransition(std::string_view id) const {
    const auto found = m_transitions.find(id);
    // Null for an unknown id and also for a target that no longer exists.
    return found == m_transitions.end() ? nullptr : found->second.lock();
}

void FSM::OnEnter() {
    if (m_states.empty()) {
        LogChannels::Default().LogError("An FSM has been initialized without any state. No behaviour will run.");
        return;
    }
    // Every entry starts at the first state again, so a nested machine does not resume where it
    // was left.
    m_currentState = m_states.front();
    GetCurrentState()->OnEnter();
}

void FSM::OnUpdate(float dt) {
    // The local pointer keeps the state alive through its own update, even if that ends the
    // machine.
    if (const auto state = GetCurrentState()) state->OnUpdate(dt);
}

void FSM::OnExit() {
    if (const auto state = GetCurrentState()) state->OnExit();
}

void FSM::SendEvent(std::string_view eventId) {
    const auto current = GetCurrentState();
    if (!current) {
        LogChannels::AI().LogWarningFormat(
            "[{0}] Could not send transition [{1}] because current state is null. No behaviour is running.", name(),
            eventId);
        return;
    }
    const auto target = current->GetTransition(eventId);
    if (!target) {
        LogChannels::AI().LogWarningFormat(
            "[{0}] State [{1}] does not a transition for [{2}]. The FSM continues its behaviour.", name(),
            current->name(), eventId);
        return;
    }
    LogChannels::AI().LogInformationFormat("[{0}] Change state. {1} -> {2}. Event ID: {3}", name(), current->name(),
                                           target->name(), eventId);
    ChangeState(target);
}

void FSM::ChangeState(std::shared_ptr<IFSMState> newState) {
    // Leaving a state may end the battle, and the machine with it.
    const std::weak_ptr<FSM*> self = m_self;
    if (const auto state = GetCurrentState()) state->OnExit();
    if (self.expired()) return;
    // Set before OnEnter, so an event sent from there is looked up in the new state. OnEnter comes
    // last because it too may end the machine.
    m_currentState = newState;
    newState->OnEnter();
}

void FSMState::SendEvent(std::string_view eventId) {
    SendTo(m_owner, eventId);
}

void FSMAction::SendEvent(std::string_view eventId) {
    SendTo(m_machine, eventId);
}

void FSMConfigurableState::OnEnter() {
    for (const auto& action : m_actions) {
        action->OnEnter();
    }
}

void FSMConfigurableState::OnUpdate(float dt) {
    for (const auto& action : m_actions) {
        // With actions A, B and C, a false from B skips C; the next frame starts at A again.
        if (!action->OnUpdate(dt)) break;
    }
}

void FSMConfigurableState::OnExit() {
    // Actions exit in list order, even those no update has reached.
    for (const auto& action : m_actions) {
        action->OnExit();
    }
}

}  // namespace kinfolds::foundation
