#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/fields.h"
#include "foundation/messaging/messenger_service.h"

namespace kinfolds::foundation {

// One question about the game's state. A concrete condition starts listening in OnEnable, stops in
// OnDisable, and raises onCheckRequired whenever its answer may have changed.
//
// In an asset it is a map with its class name as `type`, followed by the fields of its Describe.
// List the class in RegisterTriggerConditions for that.
class TriggerCondition : public virtual Owner {
public:
    // The condition's kind, such as "playerLevel".
    virtual std::string sku() const = 0;
    // Drops the services that it has cached.
    virtual void Clear() { m_messengerService.ClearService(); }
    virtual bool Check() = 0;
    // Called after every successful check of its trigger.
    virtual void Reset() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // Throws unless the kind has a text form.
    virtual void InitFromString(const std::string& rawString);

    Event<> onCheckRequired;

protected:
    ServiceWrapper<IMessengerService> m_messengerService;
};

using TriggerConditions = std::vector<std::shared_ptr<TriggerCondition>>;

void RegisterTriggerCondition(const engine::TypeInfo& type, std::shared_ptr<TriggerCondition> (*create)());

template <class... Conditions>
void RegisterTriggerConditions() {
    (RegisterTriggerCondition(engine::TypeOf<Conditions>(),
                              []() -> std::shared_ptr<TriggerCondition> { return std::make_shared<Conditions>(); }),
     ...);
}

}  // namespace kinfolds::foundation

// Conditions have state, so each copy of a template gets its own.
template <>
struct kinfolds::engine::FieldCodec<std::shared_ptr<kinfolds::foundation::TriggerCondition>> {
    static void Read(const Node& node, std::shared_ptr<foundation::TriggerCondition>& value,
                     const ReadContext& context);
    static void Remap(std::shared_ptr<foundation::TriggerCondition>& value, const CloneMap& copies);
};
