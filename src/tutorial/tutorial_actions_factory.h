#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "base/exceptions.h"
#include "tutorial/tutorial_action.h"

namespace kinfolds::tutorial {

// An operation that exists in the scripts but not in this build of the game.
class NotImplementedException : public Exception {
public:
    using Exception::Exception;
};

// Builds the action kind that a script's definition names. The kinds are listed in TutorialActionsFactory::Kinds, one
// line each; a script that uses a type string that is not listed fails while the tutorial is built.
class TutorialActionsFactory {
public:
    using Creator = std::shared_ptr<TutorialAction> (*)(foundation::QsLogger* logger);

    struct Kind {
        std::string_view typeId;
        Creator create;
    };

    // The kind of an action class, by the type string of its definition.
    template <class TAction>
    static Kind KindOf() {
        return {TAction::Definition::TypeId, [](foundation::QsLogger* logger) -> std::shared_ptr<TutorialAction> {
                    return std::make_shared<TAction>(logger);
                }};
    }

    // Every action kind of the game, in actions/tutorial_action_kinds.cpp.
    static const std::vector<Kind>& Kinds();
    // A kind from outside the game's own list, such as a test's. It is found before the game's kind of its type.
    static void AddKind(Kind kind);

    // Throws NotImplementedException for a type string that no kind has; the match is exact, letter case included.
    static std::shared_ptr<TutorialAction> CreateFromDef(
        const std::shared_ptr<const content::TutorialActionDefinition>& definition, TutorialStep* parentStep);
};

}  // namespace kinfolds::tutorial
