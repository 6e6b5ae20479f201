#pragma once

#include <memory>
#include <string>

#include "base/collections.h"
#include "base/json_fwd.h"
#include "foundation/persistence/persistence_service.h"

namespace kinfolds::state {

// One tutorial step. Across a restart it keeps its retries, and its state only when that is Finished.
class PersistenceDataTutorialStep : public foundation::IPersistenceData {
public:
    enum class State { Standby, WaitingForScreenChange, Running, ConsolidatingRewards, Finished };

    struct JsonKey {
        static constexpr const char* State = "state";
        static constexpr const char* Retries = "retries";
    };

    std::string id() const override { return "tutorial_step"; }
    int version() const override { return 1; }
    void Reset() override;
    void ReadFromText(const std::string& text) override;
    std::string ToText() const override;
    void UpgradeByVersion() override {}

    Json ToJson() const;
    void ReadFromJson(const Json& json);

    State state() const { return m_state; }
    void SetState(State state);
    int retries() const { return m_retries; }
    void SetRetries(int retries);

private:
    State m_state = State::Standby;
    int m_retries = -1;
};

// One tutorial sequence with its steps. It is dirty while any of them is.
class PersistenceDataTutorialSequence : public foundation::IPersistenceData {
public:
    using StepPtr = std::shared_ptr<PersistenceDataTutorialStep>;

    enum class State { Standby, Running, Finished };

    struct JsonKey {
        static constexpr const char* State = "state";
        static constexpr const char* Steps = "steps";
    };

    std::string id() const override { return "tutorial_sequence"; }
    int version() const override { return 1; }
    bool dirty() const override;
    void SetDirty(bool value) override;
    void Reset() override;
    void ReadFromText(const std::string& text) override;
    std::string ToText() const override;
    void UpgradeByVersion() override {}

    Json ToJson() const;
    void ReadFromJson(const Json& json);

    State state() const { return m_state; }
    // Finishing the sequence finishes all its steps.
    void SetState(State state);

    StepPtr GetStepData(const std::string& stepSku) const;
    StepPtr GetOrCreateStepData(const std::string& stepSku);
    void SetStepData(const std::string& stepSku, StepPtr step);
    void ClearStepData(const std::string& stepSku);

private:
    State m_state = State::Standby;
    OrderedMap<std::string, StepPtr> m_stepsDataBySku;
};

// The record "tutorial": how far each sequence has come. It is dirty while any of them is.
class PersistenceDataTutorial : public foundation::IPersistenceData {
public:
    using SequencePtr = std::shared_ptr<PersistenceDataTutorialSequence>;
    using StepPtr = std::shared_ptr<PersistenceDataTutorialStep>;

    struct JsonKey {
        static constexpr const char* Sequences = "sequences";
    };

    std::string id() const override { return "tutorial"; }
    int version() const override { return 1; }
    bool dirty() const override;
    void SetDirty(bool value) override;
    void Reset() override;
    void ReadFromText(const std::string& text) override;
    std::string ToText() const override;
    void UpgradeByVersion() override {}

    SequencePtr GetSequenceData(const std::string& sequenceSku) const;
    SequencePtr GetOrCreateSequenceData(const std::string& sequenceSku);
    void SetSequenceData(const std::string& sequenceSku, SequencePtr sequence);
    void ClearSequenceData(const std::string& sequenceSku);
    bool IsSequenceStarted(const std::string& sequenceSku) const;
    bool IsSequenceCompleted(const std::string& sequenceSku) const;

    // The step of that sku in the first sequence that has one.
    StepPtr GetStepData(const std::string& stepSku) const;
    bool IsStepCompleted(const std::string& stepSku) const;

private:
    OrderedMap<std::string, SequencePtr> m_sequencesDataBySku;
};

}  // namespace kinfolds::state
