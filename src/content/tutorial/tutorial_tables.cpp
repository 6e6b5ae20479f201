/*
 * Turns tutorial scripts into step and sequence definitions and files them in their tables. A
 * script enters through TutorialSequenceTable, which has the sequence parsed; the parser hands
 * each step object to the step table, and the step in turn gets its actions from the action
 * factory. Steps are therefore in their table before the sequence that lists them is in its own.
 */
#include "content/tutorial/tutorial_tables.h"

#include "base/format.h"
#include "base/json.h"
#include "content/catalog/game_content_factory.h"
#include "content/framework/content_data_conversion_utils.h"
#include "content/tutorial/tutorial_action_definitions.h"

namespace kinfolds::content {

using Utils = ContentDataConversionUtils;

const int TutorialStepTable::ContentIdBase = KinfoldsContentFactory::CustomContentIds::TutorialStep;
const int TutorialSequenceTable::ContentIdBase = KinfoldsContentFactory::CustomContentIds::TutorialSequence;

std::shared_ptr<const TutorialStepDefinition> TutorialStepDefinition::CreateFromJsonText(int id,
                                                                                         std::string_view text) {
    return CreateFromJson(id, ParseJson(text));
}

std::shared_ptr<const TutorialStepDefinition> TutorialStepDefinition::CreateFromJson(int id, const Json& json) {
    auto step = std::make_shared<TutorialStepDefinition>();
    step->m_id = id;
    // Comes before the actions, whose debug ids begin with this sku.
    step->m_sku = Utils::GetJsonValueOrThrowException<std::string>(json, "sku");
    step->NextStepSku = Utils::GetJsonValueOrDefault<std::string>(json, "nextStepSku", "");
    step->ScreenId = Utils::GetJsonValueOrDefault<std::string>(json, "screenId", "");
    step->DelayCurrenciesSync = Utils::GetJsonValueOrDefault(json, "delayCurrenciesSync", true);
    step->CanBeRestored = Utils::GetJsonValueOrDefault(json, "canBeRestored", true);

    // Numbers the actions of each type from 1, as a new entry starts at 0 and is raised before
    // use. In a step "intro", the types tap, popup, tap give "intro/tap_1", "intro/popup_1" and
    // "intro/tap_2".
    std::map<std::string, int> countsByType;
    const auto actions = Utils::GetJsonArrayOrDefault<Json>(json, "actions", false);
    for (const Json& action : *actions) {
        const std::string type = TutorialActionDefinitionFactory::GetTypeIdFromJson(action);
        const std::string debugId = Format("{0}/{1}_{2}", step->m_sku, type, ++countsByType[type]);
        step->Actions.push_back(TutorialActionDefinitionFactory::CreateFromJson(type, action, debugId));
    }
    return step;
}

std::shared_ptr<const TutorialSequenceDefinition> TutorialSequenceDefinition::CreateFromJson(
    int id, std::string_view text, TutorialStepTable& stepTable) {
    const Json json = ParseJson(text);
    auto sequence = std::make_shared<TutorialSequenceDefinition>();
    sequence->m_id = id;
    sequence->m_sku = Utils::GetJsonValueOrThrowException<std::string>(json, "sku");
    sequence->InitialStepSku = Utils::GetJsonValueOrThrowException<std::string>(json, "initialStepSku");
    const auto steps = Utils::GetJsonArrayOrDefault<Json>(json, "steps", false);
    for (const Json& step : *steps) {
        // Keeps a copy of the sku, in script order. If a later step throws, the earlier ones stay
        // in stepTable.
        sequence->StepSkus.push_back(stepTable.CreateDefinitionFromJson(step)->Sku());
    }
    return sequence;
}

const TutorialStepDefinition* TutorialStepTable::CreateDefinitionFromJson(const Json& json) {
    // The count is taken before adding, so the first step gets the base itself and the third gets
    // base + 2.
    const auto step = TutorialStepDefinition::CreateFromJson(ContentIdBase + Count(GetDefinitionIds()), json);
    AddDefinition(step->Sku(), step);
    // The local pointer ends here, so the result lives only as long as the table holds the step.
    return step.get();
}

void TutorialSequenceTable::AddDefinitionFromJson(std::string_view text, TutorialStepTable& stepTable) {
    const auto sequence =
        TutorialSequenceDefinition::CreateFromJson(ContentIdBase + Count(GetDefinitionIds()), text, stepTable);
    AddDefinition(sequence->Sku(), sequence);
}

}  // namespace kinfolds::content
