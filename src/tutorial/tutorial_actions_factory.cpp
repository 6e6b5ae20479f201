/*
 * Turns a script's definition into a ready action: its type string is looked up among the added
 * kinds and then the game's own, the kind's creator makes the action, and the action is bound to
 * its definition and step before it is returned.
 */
#include "tutorial/tutorial_actions_factory.h"

#include "engine/assets/fields.h"
#include "foundation/kernel/logging/qs_logger.h"

namespace kinfolds::tutorial {
namespace {

// A static inside the function is built on first use, so a kind can be added even while the
// globals of another file are being set up.
std::vector<TutorialActionsFactory::Kind>& AddedKinds() {
    static std::vector<TutorialActionsFactory::Kind> kinds;
    return kinds;
}

const TutorialActionsFactory::Kind* FindKind(const std::vector<TutorialActionsFactory::Kind>& kinds,
                                             std::string_view type) {
    const auto found = std::ranges::find(kinds, type, &TutorialActionsFactory::Kind::typeId);
    return found == kinds.end() ? nullptr : &*found;
}

}  // namespace

void TutorialActionsFactory::AddKind(Kind kind) {
    // Placed at the front, so that of two added kinds with the same type string the later one is
    // found.
    AddedKinds().insert(AddedKinds().begin(), kind);
}

std::shared_ptr<TutorialAction> TutorialActionsFactory::CreateFromDef(
    const std::shared_ptr<const content::TutorialActionDefinition>& definition, TutorialStep* parentStep) {
    const std::string type = definition->Type();
    const Kind* kind = FindKind(AddedKinds(), type);
    if (!kind) kind = FindKind(Kinds(), type);
    if (kind) {
        auto action = kind->create(&foundation::QsLogger::Instance());
        action->InitFromDefinition(definition, parentStep);
        return action;
    }
    // Through this reference typeid names the definition's real class, not the base.
    const content::TutorialActionDefinition& typed = *definition;
    throw NotImplementedException("Action type \"" + engine::ShortTypeName(typeid(typed)) + "\" not yet implemented!");
}

}  // namespace kinfolds::tutorial
