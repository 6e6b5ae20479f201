#include "tutorial/tutorial_actions_factory.h"

#include "engine/assets/fields.h"
#include "foundation/kernel/logging/qs_logger.h"

namespace kinfolds::tutorial {

std::shared_ptr<TutorialAction> TutorialActionsFactory::CreateFromDef(
    const std::shared_ptr<const content::TutorialActionDefinition>& definition, TutorialStep* parentStep) {
    const std::string type = definition->Type();
    for (const Kind& kind : Kinds()) {
        if (kind.typeId != type) continue;
        auto action = kind.create(&foundation::QsLogger::Instance());
        action->InitFromDefinition(definition, parentStep);
        return action;
    }
    const content::TutorialActionDefinition& typed = *definition;
    throw NotImplementedException("Action type \"" + engine::ShortTypeName(typeid(typed)) + "\" not yet implemented!");
}

}  // namespace kinfolds::tutorial
