#pragma once

#include "base/json_fwd.h"
#include "content/catalog/in_memory_table.h"

namespace kinfolds::content {

class TutorialActionDefinition;
class TutorialStepTable;

// One step of a tutorial script. Its sku is unique over all scripts.
class TutorialStepDefinition final : public IConsumerDefinition {
public:
    // Launching this step completes the main tutorial.
    static constexpr const char* MainTutorialFinishSku = "lt_mvp_tutorial_finish";

    static std::shared_ptr<const TutorialStepDefinition> CreateFromJson(int id, const Json& json);
    static std::shared_ptr<const TutorialStepDefinition> CreateFromJsonText(int id, std::string_view text);

    int Id() const override { return m_id; }
    const std::string& Sku() const override { return m_sku; }

    // Empty for the last step.
    std::string NextStepSku;
    std::string ScreenId;
    // Whether what the step earns and spends is sent with its completion, and not dropped.
    bool DelayCurrenciesSync = true;
    bool CanBeRestored = true;
    std::vector<std::shared_ptr<const TutorialActionDefinition>> Actions;

private:
    int m_id = 0;
    std::string m_sku;
};

// One tutorial script.
class TutorialSequenceDefinition final : public IConsumerDefinition {
public:
    // Adds the script's steps to the table on the way.
    static std::shared_ptr<const TutorialSequenceDefinition> CreateFromJson(int id, std::string_view text,
                                                                            TutorialStepTable& stepTable);

    int Id() const override { return m_id; }
    const std::string& Sku() const override { return m_sku; }

    std::string InitialStepSku;
    std::vector<std::string> StepSkus;

private:
    int m_id = 0;
    std::string m_sku;
};

class ITutorialStepTable : public IConsumerTableOf<TutorialStepDefinition> {};
class ITutorialSequenceTable : public IConsumerTableOf<TutorialSequenceDefinition> {};

// The steps of every script. Ids count up in the order of adding, so saved progress uses skus.
class TutorialStepTable final : public ConsumerTable<ITutorialStepTable> {
public:
    static const int ContentIdBase;

    const TutorialStepDefinition* CreateDefinitionFromJson(const Json& json);
};

class TutorialSequenceTable final : public ConsumerTable<ITutorialSequenceTable> {
public:
    static const int ContentIdBase;

    void AddDefinitionFromJson(std::string_view text, TutorialStepTable& stepTable);
};

}  // namespace kinfolds::content
