/*
 * Converts loop entries to and from the JSON objects of the saved record. The base class handles
 * the common keys, and the regular and campaign classes call it first and then handle their own.
 * Writing and reading have to stay in step, because a key that is read with at() throws when it is
 * absent. Dates are saved as text and enums as their numbers.
 */
#include "loops/secondary/records/secondary_loop_data.h"

#include "base/json.h"
#include "base/numbers.h"
#include "battle/snapshot/loop_data_parser.h"
#include "state/records/record_support.h"

namespace kinfolds::loops {
namespace {

// ISO 8601 without trailing zeros in the fraction.
std::string DateText(DateTime date) {
    std::string text = date.ToRoundTripString();
    const size_t point = text.find('.');
    // Counts on a fraction of exactly seven digits, which puts the zone suffix eight characters
    // after the point.
    const size_t zone = point + 8;
    size_t last = text.find_last_not_of('0', zone - 1);
    // For .1230000 the search stops at the 3 and four zeros go. For .0000000 it stops at the
    // point, which then goes too.
    if (last == point) --last;
    return text.erase(last + 1, zone - last - 1);
}

// Text that does not parse gives DateTime::MinValue instead of an exception. Taking off the
// remainder drops the fraction, so 12:00:05.9 is read as 12:00:05.
DateTime ReadWholeSeconds(const Json& object, const char* key) {
    const int64_t ticks = DateTime::TryParse(state::OptionalText(object, key)).value_or(DateTime::MinValue()).Ticks();
    return DateTime(ticks - ticks % TimeSpan::TicksPerSecond);
}

// Without the key the date keeps its value, which is MaxValue in a new campaign.
void ReadOptionalDate(const Json& object, const char* key, DateTime& date) {
    if (object.contains(key)) date = DateTime::Parse(object.at(key).get<std::string>());
}

}  // namespace

std::string SecondaryLoopData::ToString() const {
    Json object = Json::object();
    SetValuesToJObject(object);
    return state::RecordText(object);
}

// With both dates equal, GetSecondsLoopHasRanFor gives 0 after this.
void SecondaryLoopData::ClearBattleData() {
    hasBattleData = false;
    loopStartedAt = DateTime::MaxValue();
    battleSnapshotStoredAt = DateTime::MaxValue();
}

void SecondaryLoopData::SetValuesToJObject(Json& object) const {
    object["loopContentId"] = loopContentId;
    object["loopTypeId"] = loopTypeId;
    object["lastTimeLoopWasActive"] = DateText(battleSnapshotStoredAt);
    object["loopStartedAt"] = DateText(loopStartedAt);
    object["hasBattleData"] = hasBattleData;
    // The number is the saved form, so renumbering SecondaryLoopState would change the meaning of
    // existing records.
    object["state"] = static_cast<int>(state);
    object["completedThroughBlackbox"] = completedThroughBlackbox;
    object["autoAbilities"] = autoAbilities;
    object["abilityTapCount"] = abilityTapCount;
    if (hasBattleData) object["battleSnapshot"] = battle::LoopDataParser::LoopRawToJObject(battleSnapshot);
    Json& heroes = object["lastUsedHeroes"] = Json::object();
    for (const auto& [slot, heroInstanceId] : lastUsedHeroes) {
        heroes[std::to_string(slot)] = heroInstanceId;
    }
}

// Fields are set one after another, so an exception leaves the object half filled; ReadFromText
// then drops it.
void SecondaryLoopData::SetValuesFromJObject(const Json& object) {
    object.at("loopContentId").get_to(loopContentId);
    object.at("loopTypeId").get_to(loopTypeId);
    battleSnapshotStoredAt = ReadWholeSeconds(object, "lastTimeLoopWasActive");
    loopStartedAt = ReadWholeSeconds(object, "loopStartedAt");
    object.at("hasBattleData").get_to(hasBattleData);
    object.at("completedThroughBlackbox").get_to(completedThroughBlackbox);
    state = static_cast<SecondaryLoopState>(object.at("state").get<int>());
    object.at("autoAbilities").get_to(autoAbilities);
    object.at("abilityTapCount").get_to(abilityTapCount);
    // Here the key decides, not hasBattleData; without it the snapshot stays as it was.
    if (object.contains("battleSnapshot")) {
        battleSnapshot = battle::LoopDataParser::JObjectToLoopRawState(object.at("battleSnapshot"));
    }
    // Cleared before the key is looked for, so that earlier heroes do not survive a text without
    // any.
    lastUsedHeroes.clear();
    if (!object.contains("lastUsedHeroes")) return;
    for (const auto& [slot, heroInstanceId] : object.at("lastUsedHeroes").get_ref<const Json::object_t&>()) {
        lastUsedHeroes[Parse<int>(slot)] = heroInstanceId.get<std::string>();
    }
}

void RegularLoopData::SetValuesToJObject(Json& object) const {
    SecondaryLoopData::SetValuesToJObject(object);
    object["loopRank"] = loopRank;
}

void RegularLoopData::SetValuesFromJObject(const Json& object) {
    SecondaryLoopData::SetValuesFromJObject(object);
    object.at("loopRank").get_to(loopRank);
}

// ClearBattleSnapshot gets here through a base class reference. The campaign's position, end state
// and AFK collection time are kept.
void CampaignLoopData::ClearBattleData() {
    SecondaryLoopData::ClearBattleData();
    predictedEndTime = DateTime::MaxValue();
}

void CampaignLoopData::SetValuesToJObject(Json& object) const {
    SecondaryLoopData::SetValuesToJObject(object);
    object["currentStage"] = currentStage.stageIdx;
    object["currentChapter"] = currentStage.chapterIdx;
    object["campaignLoopEndState"] = static_cast<int>(campaignLoopEndState);
    object["predictedEndTime"] = DateText(predictedEndTime);
    object["lastTimeAFKCollected"] = DateText(lastTimeAFKCollected);
}

void CampaignLoopData::SetValuesFromJObject(const Json& object) {
    SecondaryLoopData::SetValuesFromJObject(object);
    object.at("currentStage").get_to(currentStage.stageIdx);
    object.at("currentChapter").get_to(currentStage.chapterIdx);
    campaignLoopEndState = static_cast<CampaignLoopEndState>(object.at("campaignLoopEndState").get<int>());
    ReadOptionalDate(object, "predictedEndTime", predictedEndTime);
    ReadOptionalDate(object, "lastTimeAFKCollected", lastTimeAFKCollected);
}

}  // namespace kinfolds::loops
