/*
 * Turns the saved text into typed loop entries and back, and gives callers checked access to them
 * by content id. Reading goes from ReadFromText through CreateLoopDataFromType, which picks the
 * class, and the entry's own SetValuesFromJObject to AddSecondaryLoop, which files it. Most
 * setters go through EditLoop or EditCampaign, which mark the record dirty and then use the same
 * checked lookup as the getters that throw. One dictionary holds both kinds, so a regular loop and
 * a campaign cannot share an id.
 */
#include "loops/secondary/records/persistence_data_secondary_loops.h"

#include "content/definitions/extended_definitions.h"
#include "foundation/kernel/logging/log_channels.h"
#include "state/records/record_support.h"

namespace kinfolds::loops {
namespace {

using foundation::LogChannels;

// The size that ClearBattleSnapshot gives both sides of an emptied snapshot.
constexpr int kMembersOnEachSide = 5;

// A missing entry and one of the wrong kind end alike, because dynamic_cast gives null for both.
// The result refers to the object that the record owns, not to the pointer passed in, which may be
// a temporary, so it must not be used once the entry has been replaced or cleared.
template <class Data>
Data& Require(const SecondaryLoopDataPtr& entry, int loopContentId, const char* kind) {
    auto* data = dynamic_cast<Data*>(entry.get());
    if (!data) throw KeyNotFoundException(Format("The player has no {0} with id {1}.", kind, loopContentId));
    return *data;
}

}  // namespace

void PersistenceDataSecondaryLoops::ReadFromText(const std::string& text) {
    try {
        const Json document = ParseJson(text);
        for (const Json& element : state::RequiredArray(document, "loops")) {
            // The type is read first because it decides the class, and with it which further keys
            // SetValuesFromJObject asks for.
            SecondaryLoopDataPtr entry = CreateLoopDataFromType(element.at(LoopTypeIdStr).get<int>());
            // An unknown type stops the reading without marking the record damaged. Entries added
            // before it stay.
            if (!entry) return;
            entry->SetValuesFromJObject(element);
            // Added only once filled: the dictionary key is the loopContentId from the text, and
            // an entry whose values throw never gets in.
            AddSecondaryLoop(std::move(entry));
        }
    } catch (const std::exception& error) {
        LogChannels::Persistence().LogErrorFormat("Error parsing persistence for secondary loop. {0} - Data:{1}",
                                                  error.what(), text);
        MarkDamaged();
    }
}

std::string PersistenceDataSecondaryLoops::ToText() const {
    Json loops = Json::array();
    for (const SecondaryLoopDataPtr& entry : secondaryLoops()) {
        // The call is virtual, so each kind writes its extra fields as well. emplace_back returns
        // the new array element, which is filled in place.
        entry->SetValuesToJObject(loops.emplace_back(Json::object()));
    }
    return state::RecordText({{"loops", std::move(loops)}});
}

// The entry comes back with its type set and the rest at its defaults. Its loopContentId is still
// 0, so it has to be set before AddSecondaryLoop files the entry under it.
SecondaryLoopDataPtr PersistenceDataSecondaryLoops::CreateLoopDataFromType(int loopTypeId) {
    SecondaryLoopDataPtr entry;
    if (loopTypeId == content::LoopTypeDefinition::RegularLoopId) {
        entry = std::make_shared<RegularLoopData>();
    } else if (loopTypeId == content::LoopTypeDefinition::CampaignLoopId) {
        entry = std::make_shared<CampaignLoopData>();
    } else {
        LogChannels::Persistence().LogErrorFormat("[SL] Persistence of loop type {0} not implemented", loopTypeId);
        return nullptr;
    }
    entry->loopTypeId = loopTypeId;
    return entry;
}

// The pointer must not be null. If loop 12 is held with auto-abilities on and two heroes, a new
// entry 12 takes over both settings, whatever it brought itself, while its state and snapshot stay
// its own. The same happens to an id that occurs twice in the text.
void PersistenceDataSecondaryLoops::AddSecondaryLoop(SecondaryLoopDataPtr loopData) {
    const int loopContentId = loopData->loopContentId;
    if (const SecondaryLoopDataPtr previous = GetSecondaryLoopData(loopContentId)) {
        loopData->autoAbilities = previous->autoAbilities;
        loopData->lastUsedHeroes = previous->lastUsedHeroes;
    }
    m_secondaryLoops.Add(loopContentId, std::move(loopData));
    m_dirty = true;
}

// False for an unknown id as well as for a regular loop, since casting a null pointer gives null
// too.
bool PersistenceDataSecondaryLoops::HasCampaignLoopData(int loopContentId) const {
    return std::dynamic_pointer_cast<CampaignLoopData>(GetSecondaryLoopData(loopContentId)) != nullptr;
}

// Every entry derives from SecondaryLoopData, so only a missing id can throw here.
SecondaryLoopData& PersistenceDataSecondaryLoops::RequireLoop(int loopContentId) const {
    return Require<SecondaryLoopData>(GetSecondaryLoopData(loopContentId), loopContentId, "secondary loop");
}

RegularLoopData& PersistenceDataSecondaryLoops::RequireRegularLoop(int loopContentId) const {
    return Require<RegularLoopData>(GetSecondaryLoopData(loopContentId), loopContentId, "regular loop");
}

CampaignLoopData& PersistenceDataSecondaryLoops::RequireCampaign(int loopContentId) const {
    return Require<CampaignLoopData>(GetSecondaryLoopData(loopContentId), loopContentId, "campaign");
}

// The mark is set once per call, so a later change through a kept reference does not set it again.
SecondaryLoopData& PersistenceDataSecondaryLoops::EditLoop(int loopContentId) {
    m_dirty = true;
    return RequireLoop(loopContentId);
}

CampaignLoopData& PersistenceDataSecondaryLoops::EditCampaign(int loopContentId) {
    m_dirty = true;
    return RequireCampaign(loopContentId);
}

// Any other state, such as Runnable, gives false.
bool PersistenceDataSecondaryLoops::GetSecondaryLoopDataActive(int loopContentId) const {
    const SecondaryLoopState state = RequireLoop(loopContentId).state;
    return state == SecondaryLoopState::Running || state == SecondaryLoopState::Completed;
}

void PersistenceDataSecondaryLoops::SetLoopStartTimestamp(int loopContentId, DateTime timestamp) {
    EditLoop(loopContentId).loopStartedAt = timestamp;
}

// The three fields belong together: hasBattleData lets the snapshot into the saved text, and
// saveAt is the end of the span that GetSecondsLoopHasRanFor measures. With a start at 12:00:00
// and saveAt at 12:01:30 it gives 90.
void PersistenceDataSecondaryLoops::SetBattleSnapshot(int loopContentId, battle::LoopRawState loopRawState,
                                                      DateTime saveAt) {
    SecondaryLoopData& entry = EditLoop(loopContentId);
    entry.hasBattleData = true;
    entry.battleSnapshot = std::move(loopRawState);
    entry.battleSnapshotStoredAt = saveAt;
}

void PersistenceDataSecondaryLoops::SetBattleVisualSnapshot(
    int loopContentId, std::shared_ptr<battle::LoopVisualRestoreData> loopVisualRawData) {
    EditLoop(loopContentId).battleVisualSnapshot = std::move(loopVisualRawData);
}

void PersistenceDataSecondaryLoops::ClearBattleSnapshot(int loopContentId) {
    SecondaryLoopData& entry = EditLoop(loopContentId);
    // Virtual, so a campaign loses its predicted end time as well.
    entry.ClearBattleData();
    // ClearBattleData leaves the snapshot alone, so both sides are refilled here with default
    // members and keep their size instead of becoming empty.
    entry.battleSnapshot.alliesMembers.assign(kMembersOnEachSide, {});
    entry.battleSnapshot.enemiesMembers.assign(kMembersOnEachSide, {});
}

void PersistenceDataSecondaryLoops::SetLoopState(int loopContentId, SecondaryLoopState state) {
    EditLoop(loopContentId).state = state;
}

void PersistenceDataSecondaryLoops::SetLoopCompletedThroughBlackbox(int loopContentId, bool completedThroughBlackbox) {
    EditLoop(loopContentId).completedThroughBlackbox = completedThroughBlackbox;
}

void PersistenceDataSecondaryLoops::SetLastUsedHeroes(int loopContentId, HeroesBySlot heroes) {
    EditLoop(loopContentId).lastUsedHeroes = std::move(heroes);
}

void PersistenceDataSecondaryLoops::ResetLoopAbilityTapCount(int loopContentId) {
    EditLoop(loopContentId).abilityTapCount = 0;
}

// A missing entry and a campaign both fail the cast and end in the error line, without an
// exception.
void PersistenceDataSecondaryLoops::SetRank(int loopContentId, int rank) {
    m_dirty = true;
    if (const auto entry = std::dynamic_pointer_cast<RegularLoopData>(GetSecondaryLoopData(loopContentId))) {
        entry->loopRank = rank;
    } else {
        LogChannels::SecondaryLoops().LogError("Only regular loops have rank");
    }
}

bool PersistenceDataSecondaryLoops::GetLoopAutoAbilities(int loopContentId) const {
    const SecondaryLoopDataPtr entry = GetSecondaryLoopData(loopContentId);
    return entry && entry->autoAbilities;
}

// An unknown id is ignored without a log line.
void PersistenceDataSecondaryLoops::SetLoopAutoAbilities(int loopContentId, bool autoAbilities) {
    m_dirty = true;
    if (const SecondaryLoopDataPtr entry = GetSecondaryLoopData(loopContentId)) entry->autoAbilities = autoAbilities;
}

CampaignLoopEndState PersistenceDataSecondaryLoops::GetCampaignLoopEndState(int loopContentId) const {
    return RequireCampaign(loopContentId).campaignLoopEndState;
}

void PersistenceDataSecondaryLoops::SetCampaignLoopEndState(int loopContentId, CampaignLoopEndState state) {
    EditCampaign(loopContentId).campaignLoopEndState = state;
}

int PersistenceDataSecondaryLoops::GetCurrentLoopChapter(int loopContentId) const {
    return RequireCampaign(loopContentId).currentStage.chapterIdx;
}

int PersistenceDataSecondaryLoops::GetCurrentLoopStage(int loopContentId) const {
    return RequireCampaign(loopContentId).currentStage.stageIdx;
}

// Changes the chapter alone; the stage keeps its number until SetLoopStage is called.
void PersistenceDataSecondaryLoops::SetLoopChapter(int loopContentId, int chapter) {
    EditCampaign(loopContentId).currentStage.chapterIdx = chapter;
}

void PersistenceDataSecondaryLoops::SetLoopStage(int loopContentId, int stage) {
    EditCampaign(loopContentId).currentStage.stageIdx = stage;
}

// Chapter 2, stage 7 becomes chapter 2, stage 8. No upper limit is checked, so the caller has to
// know that the stage exists.
void PersistenceDataSecondaryLoops::AdvanceLoopStage(int loopContentId) {
    ++EditCampaign(loopContentId).currentStage.stageIdx;
}

// Chapter 2, stage 7 becomes chapter 3, stage 1, the same stage number that a new campaign starts
// with.
void PersistenceDataSecondaryLoops::AdvanceLoopChapter(int loopContentId) {
    CampaignLoopStageData& position = EditCampaign(loopContentId).currentStage;
    position = {position.chapterIdx + 1, 1};
}

DateTime PersistenceDataSecondaryLoops::GetLastTimeAFKRewardCollect(int loopContentId) const {
    return RequireCampaign(loopContentId).lastTimeAFKCollected;
}

void PersistenceDataSecondaryLoops::SetLastTimeAFKRewardCollect(int loopContentId, DateTime dateTime) {
    EditCampaign(loopContentId).lastTimeAFKCollected = dateTime;
}

}  // namespace kinfolds::loops
