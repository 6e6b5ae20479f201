/*
 * Builds tutorial actions from JSON. The factory reads the "type", looks up a maker for it,
 * creates an object with its default values and has InitFromJson fill it in before handing it out
 * as const. An override of InitFromJson runs its base class first and then reads its own
 * properties, so the shared fields and the debug id are ready when the derived checks run. A
 * missing required property or a refused value throws, and the caller then gets no action at all.
 */
#include "content/tutorial/tutorial_action_definitions.h"

#include "base/console.h"
#include "base/format.h"
#include "base/json.h"
#include "base/text.h"
#include "content/framework/content_data_conversion_utils.h"
#include "foundation/kernel/type_name.h"

namespace kinfolds::content {

using Utils = ContentDataConversionUtils;
using Texts = std::vector<std::string>;

// Optional properties pass the field's current value as the default, so an absent key leaves the
// value that the class declares. DebugId is set before anything is read because the error messages
// of the later steps contain it.
void TutorialActionDefinition::InitFromJson(const Json& json, const std::string& debugId) {
    DebugId = debugId;
    Id = Utils::GetJsonValueOrDefault(json, "id", Id);
    ActionId = Utils::GetJsonValueOrDefault(json, "actionId", ActionId);
    GroupWithNextAction = Utils::GetJsonValueOrDefault(json, "groupWithNextAction", GroupWithNextAction);
    AutoFinalize = Utils::GetJsonValueOrDefault(json, "autoFinalize", AutoFinalize);
    Timeout = Utils::GetJsonValueOrDefault(json, "timeout", Timeout);
    ParseTimeoutBehaviour(json);
}

void TutorialActionDefinition::ParseTimeoutBehaviour(const Json& json) {
    // In the order of the enumeration.
    const Texts names = {"completeAction", "finishStep", "jumpToAction"};
    const auto name = Utils::GetJsonValueOrDefault<std::string>(json, "timeoutBehaviour", "");
    // An absent or empty name keeps the default behaviour; any other name has to match the list
    // exactly.
    if (!name.empty()) {
        if (!Contains(names, name)) throw TypeNotFoundException(name, names);
        // The position in the list becomes the enumeration value: "finishStep" is at 1, so it
        // turns into the enumerator whose value is 1. A new behaviour needs its name at the
        // matching position.
        TimeoutBehaviour = static_cast<TimeoutBehaviourType>(IndexOf(names, name));
    }

    JumpToActionId = Utils::GetJsonValueOrDefault(json, "jumpToActionId", JumpToActionId);
    const bool jumps = TimeoutBehaviour == TimeoutBehaviourType::JumpToAction;
    // This looks at the values after defaults are applied, not at the keys in the JSON. It proves
    // that a target id was given, not that an action with that id exists.
    if (jumps && JumpToActionId.empty()) {
        throw MissingContentException(
            Format("Tutorial action \"{0}\" has a TimeoutBehaviour of type \"JumpToAction\", but its "
                   "\"jumpToActionId\" property is not defined (mandatory for this type of behaviour).",
                   DebugId));
    }
    // The opposite mismatch does no harm to the flow, since the id is not used, so it is reported
    // and the action is still created.
    if (!jumps && !JumpToActionId.empty()) {
        Console::Warning(
            Format("Tutorial action \"{0}\" has the \"jumpToActionId\" property defined, but its TimeoutBehaviour is "
                   "\"{1}\", which doesn't use it.",
                   DebugId, TimeoutBehaviour));
    }
}

template <class T>
T TutorialActionDefinition::GetJsonValueOrThrowException(const Json& json, const std::string& key) const {
    // The key is tested here first so that the exception can name the concrete action class and
    // its DebugId. Utils then handles the conversion of a key that is present.
    if (!json.contains(key)) throw MissingContentException(GetMissingContentExceptionMessage(key));
    return Utils::GetJsonValueOrThrowException<T>(json, key);
}

Texts TutorialActionDefinition::GetJsonArrayOrThrowException(const Json& json, const std::string& key) const {
    // This tests for the key alone. A caller that needs at least one entry checks that itself, as
    // TutorialActionUIDefinition does.
    if (!json.contains(key)) throw MissingContentException(GetMissingContentExceptionMessage(key));
    return Utils::GetJsonArrayOrThrowException<std::string>(json, key);
}

std::string TutorialActionDefinition::GetMissingContentExceptionMessage(const std::string& key) const {
    // typeid(*this) gives the class of the whole object, so a message raised from a base class
    // still names the derived action. That holds because InitFromJson runs after construction;
    // inside a base constructor it would give the base class.
    return Format("Missing critical content!\nRequired property \"{0}\" was not found.\n at {1} with DebugId {2}", key,
                  foundation::SimpleTypeName(typeid(*this)), DebugId);
}

DefinitionInfo TutorialActionDefinition::Info() const {
    return {foundation::SimpleTypeName(typeid(*this)), Id, ""};
}

// Does not return, so the callers need no exit of their own after it. The found number is turned
// into text, and Info() ties the error to the action's class and Id.
void TutorialActionDefinition::RefuseValue(const std::string& key, int found, const std::string& accepted,
                                           const std::string& message) const {
    throw UnexpectedValueException(ToText(found), Texts{accepted}, message, key, Info());
}

void TutorialActionHeroDefinition::InitFromJson(const Json& json, const std::string& debugId) {
    TutorialActionDefinition::InitFromJson(json, debugId);
    HeroInstanceId = Utils::GetJsonValueOrDefault(json, "heroInstanceId", HeroInstanceId);
    HeroSku = Utils::GetJsonValueOrDefault(json, "heroSku", HeroSku);
    // One of the two is enough, and both may be given; nothing here compares them.
    if (HeroInstanceId.empty() && HeroSku.empty()) {
        throw MissingContentException(
            "Missing critical content!\nEither \"heroInstanceId\" or \"heroSku\" properties must be defined!");
    }
    // Added after the check, so errors raised up to this point carry the debug id as it was passed
    // in. An action given by instance id alone, with no sku, adds just a pair of quotes.
    AddToDebugId('"' + HeroSku + '"');
}

void TutorialActionUIDefinition::InitFromJson(const Json& json, const std::string& debugId) {
    TutorialActionDefinition::InitFromJson(json, debugId);
    TargetElements = GetJsonArrayOrThrowException(json, "targetElements");
    WaitForAllElements = Utils::GetJsonValueOrDefault(json, "waitForAllElements", WaitForAllElements);
    // The key may be present with an empty array, which the read above does not rule out here. The
    // check must also come before front(), which is undefined on an empty vector.
    if (TargetElements.empty()) {
        throw MissingContentException(
            Format("At least 1 target element is required for actions of type \"{0}\"", Type()), "targetElements");
    }
    AddToDebugId('"' + TargetElements.front() + '"');
}

void TutorialActionToggleDefinition::InitFromJson(const Json& json, const std::string& debugId) {
    TutorialActionUIDefinition::InitFromJson(json, debugId);
    AutoRestore = Utils::GetJsonValueOrDefault(json, "autoRestore", AutoRestore);
}

void TutorialActionEnableDisableDefinition::InitFromJson(const Json& json, const std::string& debugId) {
    TutorialActionToggleDefinition::InitFromJson(json, debugId);
    // The base class has already read this property with the field's own default. Reading it again
    // with true changes the result for an absent key: no "groupWithNextAction" gives true, while
    // an explicit false stays false.
    GroupWithNextAction = Utils::GetJsonValueOrDefault(json, "groupWithNextAction", true);
}

void TutorialActionShowHideDefinition::InitFromJson(const Json& json, const std::string& debugId) {
    TutorialActionToggleDefinition::InitFromJson(json, debugId);
    // Read a second time for the same reason as in TutorialActionEnableDisableDefinition: for
    // these actions an absent key means true.
    GroupWithNextAction = Utils::GetJsonValueOrDefault(json, "groupWithNextAction", true);
}

// None of these properties is required, so a highlight with just its target elements is complete.
// Derived actions add their own required properties after this.
void TutorialActionHighlightDefinition::InitFromJson(const Json& json, const std::string& debugId) {
    TutorialActionUIDefinition::InitFromJson(json, debugId);
    HighlightType = Utils::GetJsonValueOrDefault(json, "highlightType", HighlightType);
    Delay = Utils::GetJsonValueOrDefault(json, "delay", Delay);
    HideWithEvent = Utils::GetJsonValueOrDefault(json, "hideWithEvent", HideWithEvent);
    Layout = Utils::GetJsonValueOrDefault(json, "layout", Layout);
    TidMessage = Utils::GetJsonValueOrDefault(json, "tidMessage", TidMessage);
    Animate = Utils::GetJsonValueOrDefault(json, "animate", Animate);
    LockUI = Utils::GetJsonValueOrDefault(json, "lockUI", LockUI);
}

void TutorialActionWaitDefinition::InitFromJson(const Json& json, const std::string& debugId) {
    TutorialActionDefinition::InitFromJson(json, debugId);
    LockUI = Utils::GetJsonValueOrDefault(json, "lockUI", LockUI);
}

void TutorialActionAddRewardsToMainLoopDefinition::InitFromJson(const Json& json, const std::string& debugId) {
    TutorialActionDefinition::InitFromJson(json, debugId);
    Rewards = Utils::GetJsonDictionaryOrThrowException<int>(json, "rewards");
    for (const auto& [sku, amount] : Rewards) {
        // Stops at the first negative amount. The error names the "rewards" property and the
        // amount, but not the sku it belongs to.
        if (amount < 0) RefuseValue("rewards", amount, "A positive amount");
    }
}

void TutorialActionAssignHeroToLoopDefinition::InitFromJson(const Json& json, const std::string& debugId) {
    TutorialActionHeroDefinition::InitFromJson(json, debugId);
    SlotIdx = Utils::GetJsonValueOrDefault(json, "slotIdx", SlotIdx);
}

void TutorialActionChangeBattleStatsDefinition::InitFromJson(const Json& json, const std::string& debugId) {
    TutorialActionDefinition::InitFromJson(json, debugId);
    LoopSku = GetJsonValueOrThrowException<std::string>(json, "loopSku");
    // Optional, unlike the loop. When it is empty, the debug id still gets the loop sku followed
    // by the comma.
    StatsModifierSku = Utils::GetJsonValueOrDefault(json, "statsModifierSku", StatsModifierSku);
    AddToDebugId(LoopSku + ", " + StatsModifierSku);
}

void TutorialActionCinematicDefinition::InitFromJson(const Json& json, const std::string& debugId) {
    TutorialActionDefinition::InitFromJson(json, debugId);
    CinematicSku = GetJsonValueOrThrowException<std::string>(json, "cinematicSku");
}

void TutorialActionCloseScreenDefinition::InitFromJson(const Json& json, const std::string& debugId) {
    TutorialActionDefinition::InitFromJson(json, debugId);
    ScreenId = GetJsonValueOrThrowException<std::string>(json, "screenId");
}

void TutorialActionDialogueDefinition::InitFromJson(const Json& json, const std::string& debugId) {
    TutorialActionDefinition::InitFromJson(json, debugId);
    // The cast is read before the lines because each line's character is looked up in it. Both
    // array reads pass false and use the result without a null check, so they rely on getting an
    // array even for an absent key. The reads that pass true, in
    // TutorialActionWaitForLoopTeamDefinition, allow for a null.
    Cast = *Utils::GetJsonArrayOrDefault<std::string>(json, "cast", false);
    // Kept in a local so that the array outlives the loop that walks through it.
    const auto lines = Utils::GetJsonArrayOrDefault<Json>(json, "lines", false);
    for (const Json& entry : *lines) {
        const DialogueLine line{Utils::GetJsonValueOrDefault<std::string>(entry, "character", ""),
                                Utils::GetJsonValueOrDefault<std::string>(entry, "tidMessage", "")};
        // An absent key was read as "", so absent and empty are refused alike. This comes before
        // the cast check, which would otherwise report a nameless character as not being in the
        // cast.
        if (line.character.empty()) {
            throw MissingContentException("The dialog line is missing the Character", "character", Info());
        }
        // With a cast of "a" and "b", a line spoken by "c" throws. The comparison is exact, and a
        // cast member without any line is accepted.
        if (!Contains(Cast, line.character)) {
            throw ContentException("The Character " + line.character + " is not defined in the Cast", "character",
                                   Info());
        }
        if (line.tidMessage.empty()) {
            throw MissingContentException("The dialog line is missing a Message TID", "tidMessage", Info());
        }
        // Lines are appended to what the object already holds, so InitFromJson is meant to run
        // once per object, as the factory does.
        Lines.push_back(line);
    }
}

void TutorialActionDragHeroDefinition::InitFromJson(const Json& json, const std::string& debugId) {
    TutorialActionHighlightDefinition::InitFromJson(json, debugId);
    FromSlot = GetJsonValueOrThrowException<int>(json, "fromSlot");
    ToSlot = GetJsonValueOrThrowException<int>(json, "toSlot");
    // Both slots go through one check, and the pair carries the property name so that the error
    // points at the right one. If both are out of range, "fromSlot" is the one reported.
    for (const auto& [key, slot] : {std::pair("fromSlot", FromSlot), std::pair("toSlot", ToSlot)}) {
        if (slot >= MinSlotNumber && slot <= MaxSlotNumber) continue;
        // The accepted values are written out here, apart from MinSlotNumber and MaxSlotNumber, so
        // a change to those limits has to be repeated in this list.
        throw UnexpectedValueException(ToText(slot), Texts{"0", "1", "2", "3", "4"}, {}, key);
    }
    // Reached with both slots in range, so this catches a drag that would go nowhere, such as from
    // 2 to 2.
    if (FromSlot == ToSlot) {
        throw ContentException(
            Format("\"fromSlot\" and \"toSlot\" cannot have the same value. Found {0} and {1}.", FromSlot, ToSlot));
    }
}

void TutorialActionFinalizeDefinition::InitFromJson(const Json& json, const std::string& debugId) {
    TutorialActionDefinition::InitFromJson(json, debugId);
    // Read through Utils directly, so an absent key does not get the message with class and
    // DebugId that GetMissingContentExceptionMessage builds. The ids are stored without checking
    // that such actions exist.
    TargetActionIds = Utils::GetJsonArrayOrThrowException<std::string>(json, "targetActionIds");
}

void TutorialActionHighlightDuringBattleDefinition::InitFromJson(const Json& json, const std::string& debugId) {
    TutorialActionHighlightDefinition::InitFromJson(json, debugId);
    // The one required property that this action adds to a highlight; the others keep their
    // optional reading from the base class.
    LoopSku = GetJsonValueOrThrowException<std::string>(json, "loopSku");
}

void TutorialActionOpenNewHeroScreenDefinition::InitFromJson(const Json& json, const std::string& debugId) {
    TutorialActionDefinition::InitFromJson(json, debugId);
    // Here the sku is mandatory. This class does not go through TutorialActionHeroDefinition, so a
    // "heroInstanceId" cannot take its place.
    HeroSku = GetJsonValueOrThrowException<std::string>(json, "heroSku");
    AddToDebugId(HeroSku);
}

void TutorialActionPauseBattleDefinition::InitFromJson(const Json& json, const std::string& debugId) {
    TutorialActionDefinition::InitFromJson(json, debugId);
    // Required even for false, so the JSON has to say outright which way the action goes.
    Pause = GetJsonValueOrThrowException<bool>(json, "pause");
    LoopSku = GetJsonValueOrThrowException<std::string>(json, "loopSku");
    AddToDebugId(ToText(Pause));
}

void TutorialActionPopupDefinition::InitFromJson(const Json& json, const std::string& debugId) {
    TutorialActionDefinition::InitFromJson(json, debugId);
    // The JSON key is "layout", while the field is PopupLayout; an error about it names the key.
    PopupLayout = GetJsonValueOrThrowException<std::string>(json, "layout");
    TidMessage = Utils::GetJsonValueOrDefault(json, "tidMessage", TidMessage);
    Animate = Utils::GetJsonValueOrDefault(json, "animate", Animate);
    FinishSequence = Utils::GetJsonValueOrDefault(json, "finishSequence", FinishSequence);
}

void TutorialActionSetActiveShopDefinition::InitFromJson(const Json& json, const std::string& debugId) {
    TutorialActionDefinition::InitFromJson(json, debugId);
    ShopSku = GetJsonValueOrThrowException<std::string>(json, "shopSku");
}

void TutorialActionSetAllyStartingAbilityCooldownDefinition::InitFromJson(const Json& json,
                                                                          const std::string& debugId) {
    TutorialActionDefinition::InitFromJson(json, debugId);
    // The order of the reads decides which absent property is reported: "percentage" first, then
    // "heroSkus", then "loopSku".
    Percentage = GetJsonValueOrThrowException<int>(json, "percentage");
    HeroSkus = GetJsonArrayOrThrowException(json, "heroSkus");
    LoopSku = GetJsonValueOrThrowException<std::string>(json, "loopSku");
}

void TutorialActionSetHeroIsDiscoverFlagDefinition::InitFromJson(const Json& json, const std::string& debugId) {
    TutorialActionDefinition::InitFromJson(json, debugId);
    IsDiscovered = GetJsonValueOrThrowException<bool>(json, "isDiscovered");
    HeroSkus = GetJsonArrayOrThrowException(json, "heroSkus");
    // The debug id gets the skus as one joined text and then the flag, so "a" and "b" are added as
    // "a, b" in a single step.
    AddToDebugId(Join(HeroSkus, ", "));
    AddToDebugId(ToText(IsDiscovered));
}

void TutorialActionShadowDefinition::InitFromJson(const Json& json, const std::string& debugId) {
    TutorialActionDefinition::InitFromJson(json, debugId);
    Show = GetJsonValueOrThrowException<bool>(json, "show");
    // Stored as the text found in the JSON under "color"; nothing here parses it, so a malformed
    // colour is not noticed at this point.
    ColorHTML = Utils::GetJsonValueOrDefault(json, "color", ColorHTML);
}

void TutorialActionWaitForEventDefinition::InitFromJson(const Json& json, const std::string& debugId) {
    TutorialActionWaitDefinition::InitFromJson(json, debugId);
    EventName = GetJsonValueOrThrowException<std::string>(json, "eventName");
    AddToDebugId(EventName);
}

void TutorialActionWaitForFramesDefinition::InitFromJson(const Json& json, const std::string& debugId) {
    TutorialActionWaitDefinition::InitFromJson(json, debugId);
    Amount = GetJsonValueOrThrowException<int>(json, "amount");
    AddToDebugId(ToText(Amount));
}

void TutorialActionWaitForHeroLevelDefinition::InitFromJson(const Json& json, const std::string& debugId) {
    TutorialActionWaitDefinition::InitFromJson(json, debugId);
    HeroSku = GetJsonValueOrThrowException<std::string>(json, "heroSku");
    Level = GetJsonValueOrThrowException<int>(json, "level");
    // The limit itself is accepted: a level equal to MinLevel passes and one below it throws.
    if (Level < MinLevel) RefuseValue("level", Level, Format("A value bigger than {0}", MinLevel));
    AddToDebugId(Format("{0}, {1}", HeroSku, Level));
}

void TutorialActionWaitForLoopDefinition::InitFromJson(const Json& json, const std::string& debugId) {
    TutorialActionWaitDefinition::InitFromJson(json, debugId);
    LoopSku = GetJsonValueOrThrowException<std::string>(json, "loopSku");
    AddToDebugId(LoopSku);
}

void TutorialActionWaitForLoopTeamDefinition::InitFromJson(const Json& json, const std::string& debugId) {
    TutorialActionWaitDefinition::InitFromJson(json, debugId);
    HeroCount = GetJsonValueOrThrowException<int>(json, "heroCount");
    LoopSku = Utils::GetJsonValueOrDefault(json, "loopSku", LoopSku);
    // Either list may stay null, which means that the JSON did not give it.
    RequiredHeroSkus = Utils::GetJsonArrayOrDefault<std::string>(json, "requiredHeroSkus", true);
    AcceptedHeroSkus = Utils::GetJsonArrayOrDefault<std::string>(json, "acceptedHeroSkus", true);
    // Checked before the list below, whose upper limit is HeroCount. That limit is thus known to
    // be within range when it is used.
    if (HeroCount < MinHeroCount || HeroCount > MaxHeroCount) {
        RefuseValue("heroCount", HeroCount, Format("A value between {0} and {1}", MinHeroCount, MaxHeroCount));
    }
    // Compares the length of the list, not its contents. With a "heroCount" of 2, three required
    // skus throw and two pass; a null list skips the check. AcceptedHeroSkus has no such limit.
    if (RequiredHeroSkus && Count(*RequiredHeroSkus) > HeroCount) {
        RefuseValue("requiredHeroSkus", Count(*RequiredHeroSkus),
                    Format("Any value between {0} and {1}", MinHeroCount, HeroCount),
                    "The amount of \"requiredHeroSkus\" can't be bigger than \"heroCount\"!");
    }
}

void TutorialActionWaitForScreenDefinition::InitFromJson(const Json& json, const std::string& debugId) {
    TutorialActionWaitDefinition::InitFromJson(json, debugId);
    ScreenId = GetJsonValueOrThrowException<std::string>(json, "screenId");
    AddToDebugId(ScreenId);
}

void TutorialActionWaitForSecondsDefinition::InitFromJson(const Json& json, const std::string& debugId) {
    TutorialActionWaitDefinition::InitFromJson(json, debugId);
    Duration = GetJsonValueOrThrowException<float>(json, "duration");
    AddToDebugId(ToText(Duration));
}

void TutorialActionWaitForUIElementsDefinition::InitFromJson(const Json& json, const std::string& debugId) {
    TutorialActionUIDefinition::InitFromJson(json, debugId);
    // Set after the base class has read the JSON, so a "waitForAllElements" of false there has no
    // effect on this action.
    WaitForAllElements = true;
}

namespace {

using ActionMaker = TutorialActionDefinition* (*)();

// Pairs a class's TypeId with a function that creates it. The lambda captures nothing, which lets
// it convert to a plain function pointer. The key is a view, so the text of TypeId must last as
// long as the map does.
template <class Action>
std::pair<std::string_view, ActionMaker> Kind() {
    return {Action::TypeId, []() -> TutorialActionDefinition* { return new Action(); }};
}

// An action class can be created from JSON only if it is listed here. The shared bases, such as
// TutorialActionUIDefinition and TutorialActionWaitDefinition, are left out, so their types are
// refused as unknown. The map is built at the first call, and each TypeId must be unique, because
// a map keeps one entry per key.
ActionMaker FindMaker(std::string_view type) {
    static const std::map<std::string_view, ActionMaker> s_makers = {
        Kind<TutorialActionAddRewardsToMainLoopDefinition>(),
        Kind<TutorialActionAssignHeroToLoopDefinition>(),
        Kind<TutorialActionChangeBattleStatsDefinition>(),
        Kind<TutorialActionCinematicDefinition>(),
        Kind<TutorialActionCloseScreenDefinition>(),
        Kind<TutorialActionDialogueDefinition>(),
        Kind<TutorialActionDisableDefinition>(),
        Kind<TutorialActionDragHeroDefinition>(),
        Kind<TutorialActionEnableDefinition>(),
        Kind<TutorialActionFinalizeDefinition>(),
        Kind<TutorialActionHideDefinition>(),
        Kind<TutorialActionHighlightDefinition>(),
        Kind<TutorialActionHighlightDuringBattleDefinition>(),
        Kind<TutorialActionOpenNewHeroScreenDefinition>(),
        Kind<TutorialActionPauseBattleDefinition>(),
        Kind<TutorialActionPopupDefinition>(),
        Kind<TutorialActionRefreshShopDefinition>(),
        Kind<TutorialActionSelectHeroDefinition>(),
        Kind<TutorialActionSetActiveShopDefinition>(),
        Kind<TutorialActionSetAllyStartingAbilityCooldownDefinition>(),
        Kind<TutorialActionSetHeroIsDiscoverFlagDefinition>(),
        Kind<TutorialActionSetMainLoopHeroDefinition>(),
        Kind<TutorialActionShadowDefinition>(),
        Kind<TutorialActionShowDefinition>(),
        Kind<TutorialActionStartInRunningBattleDefinition>(),
        Kind<TutorialActionTapDefinition>(),
        Kind<TutorialActionWaitForEventDefinition>(),
        Kind<TutorialActionWaitForFramesDefinition>(),
        Kind<TutorialActionWaitForHeroLevelDefinition>(),
        Kind<TutorialActionWaitForLoopDefinition>(),
        Kind<TutorialActionWaitForLoopTeamDefinition>(),
        Kind<TutorialActionWaitForScreenDefinition>(),
        Kind<TutorialActionWaitForSecondsDefinition>(),
        Kind<TutorialActionWaitForUIElementsDefinition>(),
    };
    // An unlisted type is expected to give a null pointer, which CreateFromJson tests for and
    // turns into an exception that names the type.
    return ValueOr(s_makers, type);
}

}  // namespace

std::shared_ptr<const TutorialActionDefinition> TutorialActionDefinitionFactory::CreateFromJsonText(
    std::string_view text) {
    return CreateFromJson(ParseJson(text));
}

std::shared_ptr<const TutorialActionDefinition> TutorialActionDefinitionFactory::CreateFromJson(const Json& json) {
    // No debug id is passed, so messages from this path hold just what the action itself adds
    // through AddToDebugId.
    return CreateFromJson(GetTypeIdFromJson(json), json, "");
}

// The type argument alone picks the class; a "type" inside the JSON is not looked at here.
std::shared_ptr<const TutorialActionDefinition> TutorialActionDefinitionFactory::CreateFromJson(
    const std::string& type, const Json& json, const std::string& debugId) {
    const ActionMaker make = FindMaker(type);
    if (!make) throw TypeNotFoundException(Format("Unknown tutorial action type \"{0}\"", type));
    // The shared pointer takes ownership before InitFromJson runs, so an action that throws
    // halfway is deleted. It is deleted through the base class pointer, which requires a virtual
    // destructor there.
    const std::shared_ptr<TutorialActionDefinition> action(make());
    action->InitFromJson(json, debugId);
    return action;
}

std::string TutorialActionDefinitionFactory::GetTypeIdFromJson(const Json& json) {
    // Tested separately because no action object exists yet that could add its class and DebugId
    // to the message.
    if (!json.contains("type")) {
        throw MissingContentException("Missing required field \"type\" while parsing TutorialActionDefinition");
    }
    return Utils::GetJsonValueOrThrowException<std::string>(json, "type");
}

}  // namespace kinfolds::content
