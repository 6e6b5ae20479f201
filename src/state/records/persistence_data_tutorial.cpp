/*
 * Stores tutorial progress as a tree: the record holds sequences by sku, and each sequence holds
 * steps by sku. Reading and writing walk down that tree through the children's own JSON methods.
 * Dirtiness is asked for from the top, since a parent checks its own flag and then its children,
 * while clearing the flag is passed down. A step changed through a shared pointer therefore makes
 * the whole record dirty without telling its parents.
 */
#include "state/records/persistence_data_tutorial.h"

#include <algorithm>

#include "base/enum_names.h"
#include "base/exceptions.h"
#include "base/numbers.h"
#include "foundation/kernel/logging/log_channels.h"
#include "state/records/record_support.h"

namespace kinfolds::state {
namespace {

using Step = PersistenceDataTutorialStep;
using Sequence = PersistenceDataTutorialSequence;

// An unreadable text is logged and reads as an empty object.
Json ParseRecord(const std::string& text, const std::string& recordId) {
    auto document = TryParseJson(text);
    // Valid JSON of another kind, such as "[1]", counts as unreadable too, because the callers
    // look up keys in the result.
    if (document && document->is_object()) return std::move(*document);
    foundation::LogChannels::Persistence().LogErrorFormat("Error parsing persistence for {0}. Data:{1}", recordId,
                                                          text);
    return Json::object();
}

template <class Child>
using Children = OrderedMap<std::string, std::shared_ptr<Child>>;

// Does not clear the map, so the callers reset their record first. A missing key or a value that
// is not an object adds nothing.
template <class Child>
void ReadChildren(const Json& parent, const char* key, Children<Child>& children) {
    const auto found = parent.find(key);
    if (found == parent.end() || !found->is_object()) return;
    for (const auto& [sku, value] : found->items()) {
        children[sku] = std::make_shared<Child>();
        children[sku]->ReadFromJson(value);
    }
}

template <class Child>
Json WriteChildren(const Children<Child>& children) {
    Json object = Json::object();
    for (const auto& [sku, child] : children) {
        object[sku] = child->ToJson();
    }
    return object;
}

template <class Child>
bool AnyDirty(const Children<Child>& children) {
    return std::ranges::any_of(children, [](const auto& entry) { return entry.second->dirty(); });
}

// The map is const but the children it points to are not. They have to be cleared along with the
// parent, or it would still report dirty right after a save.
template <class Child>
void MarkSaved(const Children<Child>& children) {
    for (const auto& [sku, child] : children) {
        child->SetDirty(false);
    }
}

}  // namespace

void Step::Reset() {
    SetState(State::Standby);
    SetRetries(-1);
}

void Step::ReadFromText(const std::string& text) {
    if (!text.empty()) ReadFromJson(ParseRecord(text, id()));
}

std::string Step::ToText() const {
    return RecordText(ToJson());
}

Json Step::ToJson() const {
    return Json::object({{JsonKey::State, EnumName(m_state)}, {JsonKey::Retries, std::to_string(m_retries)}});
}

void Step::ReadFromJson(const Json& json) {
    // Resetting first gives whatever the JSON lacks its starting value. It also sets m_dirty, so a
    // step that was just read is dirty until SetDirty(false).
    Reset();
    // A step that was cut short starts over.
    if (ParseEnum<State>(OptionalText(json, JsonKey::State)) == State::Finished) m_state = State::Finished;
    // Retries are written as text, so "2" in quotes reads as 2, while a bare number counts as
    // missing and leaves the -1 from Reset.
    m_retries = TryParse<int>(OptionalText(json, JsonKey::Retries)).value_or(m_retries);
}

void Step::SetState(State state) {
    m_state = state;
    m_dirty = true;
}

void Step::SetRetries(int retries) {
    m_retries = retries;
    m_dirty = true;
}

bool Sequence::dirty() const {
    return m_dirty || AnyDirty(m_stepsDataBySku);
}

void Sequence::SetDirty(bool value) {
    // Setting true marks this level only, whereas false is passed on to the steps.
    m_dirty = value;
    if (!value) MarkSaved(m_stepsDataBySku);
}

void Sequence::Reset() {
    SetState(State::Standby);
    // Whoever still holds a pointer to one of these steps keeps a working object, but its changes
    // no longer reach this sequence.
    m_stepsDataBySku.clear();
}

void Sequence::ReadFromText(const std::string& text) {
    if (!text.empty()) ReadFromJson(ParseRecord(text, id()));
}

std::string Sequence::ToText() const {
    return RecordText(ToJson());
}

Json Sequence::ToJson() const {
    return Json::object({{JsonKey::State, EnumName(m_state)}, {JsonKey::Steps, WriteChildren(m_stepsDataBySku)}});
}

void Sequence::ReadFromJson(const Json& json) {
    Reset();
    // The state is set while the step map is still empty, so Finished does not spread to the steps
    // read next, and those keep their own saved states. Unlike a step, a sequence saved as Running
    // comes back as Running.
    SetState(ParseEnum<State>(OptionalText(json, JsonKey::State)).value_or(State::Standby));
    ReadChildren(json, JsonKey::Steps, m_stepsDataBySku);
}

void Sequence::SetState(State state) {
    m_state = state;
    m_dirty = true;
    // This works in one direction only: going back to Standby or Running leaves the steps as they
    // are.
    if (state != State::Finished) return;
    for (const auto& [sku, step] : m_stepsDataBySku) {
        step->SetState(Step::State::Finished);
    }
}

Sequence::StepPtr Sequence::GetStepData(const std::string& stepSku) const {
    return ValueOr(m_stepsDataBySku, stepSku);
}

Sequence::StepPtr Sequence::GetOrCreateStepData(const std::string& stepSku) {
    // A step that exists is returned untouched. A new one goes through SetStepData, which makes
    // the sequence dirty.
    if (!GetStepData(stepSku)) SetStepData(stepSku, std::make_shared<Step>());
    return GetStepData(stepSku);
}

void Sequence::SetStepData(const std::string& stepSku, StepPtr step) {
    // The helpers above dereference children without a check, so a null must not get into the map.
    m_stepsDataBySku[stepSku] = NotNull(std::move(step), "step");
    m_dirty = true;
}

void Sequence::ClearStepData(const std::string& stepSku) {
    if (m_stepsDataBySku.erase(stepSku) > 0) m_dirty = true;
}

bool PersistenceDataTutorial::dirty() const {
    return m_dirty || AnyDirty(m_sequencesDataBySku);
}

void PersistenceDataTutorial::SetDirty(bool value) {
    m_dirty = value;
    if (!value) MarkSaved(m_sequencesDataBySku);
}

void PersistenceDataTutorial::Reset() {
    m_sequencesDataBySku.clear();
    m_dirty = true;
}

void PersistenceDataTutorial::ReadFromText(const std::string& text) {
    // An empty text keeps the sequences held so far. An unreadable one does not: the reset has run
    // by then, and ParseRecord supplies an empty object.
    if (text.empty()) return;
    Reset();
    ReadChildren(ParseRecord(text, id()), JsonKey::Sequences, m_sequencesDataBySku);
}

std::string PersistenceDataTutorial::ToText() const {
    return RecordText({{JsonKey::Sequences, WriteChildren(m_sequencesDataBySku)}});
}

PersistenceDataTutorial::SequencePtr PersistenceDataTutorial::GetSequenceData(const std::string& sequenceSku) const {
    return ValueOr(m_sequencesDataBySku, sequenceSku);
}

PersistenceDataTutorial::SequencePtr PersistenceDataTutorial::GetOrCreateSequenceData(const std::string& sequenceSku) {
    if (!GetSequenceData(sequenceSku)) SetSequenceData(sequenceSku, std::make_shared<Sequence>());
    return GetSequenceData(sequenceSku);
}

void PersistenceDataTutorial::SetSequenceData(const std::string& sequenceSku, SequencePtr sequence) {
    m_sequencesDataBySku[sequenceSku] = NotNull(std::move(sequence), "sequence");
    m_dirty = true;
}

void PersistenceDataTutorial::ClearSequenceData(const std::string& sequenceSku) {
    if (m_sequencesDataBySku.erase(sequenceSku) > 0) m_dirty = true;
}

bool PersistenceDataTutorial::IsSequenceStarted(const std::string& sequenceSku) const {
    const SequencePtr sequence = GetSequenceData(sequenceSku);
    // A finished sequence counts as started too, and an unknown one does not.
    return sequence && sequence->state() != Sequence::State::Standby;
}

bool PersistenceDataTutorial::IsSequenceCompleted(const std::string& sequenceSku) const {
    const SequencePtr sequence = GetSequenceData(sequenceSku);
    return sequence && sequence->state() == Sequence::State::Finished;
}

PersistenceDataTutorial::StepPtr PersistenceDataTutorial::GetStepData(const std::string& stepSku) const {
    for (const auto& [sku, sequence] : m_sequencesDataBySku) {
        if (StepPtr step = sequence->GetStepData(stepSku)) return step;
    }
    return nullptr;
}

bool PersistenceDataTutorial::IsStepCompleted(const std::string& stepSku) const {
    // Only the first sequence with this sku counts. If its step is unfinished, a finished step of
    // the same sku in a later sequence makes no difference.
    const StepPtr step = GetStepData(stepSku);
    return step && step->state() == Step::State::Finished;
}

}  // namespace kinfolds::state
