/*
 * Models the actions of a tutorial script as plain data classes. The common base holds naming,
 * grouping and timeout fields, the classes between add what several actions share, such as a hero,
 * interface elements or a lock, and the final classes add the rest. An action comes into being in
 * two stages: the object starts with its defaults, then the virtual InitFromJson fills it from the
 * script object. The factory does this from the "type" text, for which each final class has a
 * TypeId. Users hold a pointer to the base and tell the kinds apart by Type() or by class.
 */
#pragma once

#include <limits>
#include <memory>

#include "base/collections.h"
#include "base/json_fwd.h"
#include "content/framework/content_exceptions.h"

// The actions of the tutorial scripts, as parsed. Fields are named after the script's keys and start at the keys'
// defaults; an optional text that is absent is empty. Definitions are handed out as const and never change.
namespace kinfolds::content {

// Type() is pure here, so a class can be instantiated only once it or a parent says which type it
// is.
class TutorialActionDefinition {
public:
    // CompleteAction is also the default of TimeoutBehaviour, so a script that gives only a
    // timeout gets that.
    enum class TimeoutBehaviourType { CompleteAction = 0, FinishStep = 1, JumpToAction = 2 };

    virtual ~TutorialActionDefinition() = default;

    // The script's "type".
    virtual std::string Type() const = 0;
    // Runs on a finished object, so virtual calls such as Type() reach the derived class, which
    // they would not do from this class's constructor. An override replaces this version, so it
    // has to call its parent's for the inherited fields to be read. For an action of a step,
    // debugId looks like "intro/tap_2": the step's sku, the type and a running number.
    virtual void InitFromJson(const Json& json, const std::string& debugId);

    // Stays -1 until something sets it. References between actions go by ActionId and not by this
    // number.
    int Id = -1;
    // The name by which other actions refer to this one.
    std::string ActionId;
    // Names the action in messages.
    std::string DebugId;
    bool GroupWithNextAction = false;
    bool AutoFinalize = true;
    // In seconds; none unless above 0.
    float Timeout = -1;
    // Has a meaning only with a Timeout above 0; at the default of -1 nothing runs out.
    TimeoutBehaviourType TimeoutBehaviour = TimeoutBehaviourType::CompleteAction;
    // Goes with JumpToAction; the other two behaviours need no target.
    std::string JumpToActionId;

protected:
    // As the readers of ContentDataConversionUtils, with a message that names the action.
    template <class T>
    T GetJsonValueOrThrowException(const Json& json, const std::string& key) const;
    std::vector<std::string> GetJsonArrayOrThrowException(const Json& json, const std::string& key) const;

    // Turns "intro/tap_2" and the detail "shop" into "intro/tap_2 (shop)"; a further call appends
    // another pair of brackets. Call it after DebugId has been set, since a later assignment would
    // wipe the detail out.
    void AddToDebugId(const std::string& detail) { DebugId += " (" + detail + ")"; }
    DefinitionInfo Info() const;
    // Control must not come back from here, as [[noreturn]] promises the compiler, so a caller
    // needs no return or fallback value after the call. The found value is an int, so an enum
    // value has to be converted first.
    [[noreturn]] void RefuseValue(const std::string& key, int found, const std::string& accepted,
                                  const std::string& message = {}) const;

private:
    // Private, so a subclass cannot call it and gets at it only through a member of this class.
    void ParseTimeoutBehaviour(const Json& json);
    // Yields just the text; throwing is left to the caller.
    std::string GetMissingContentExceptionMessage(const std::string& key) const;
};

// An action on one hero, named by instance id or by sku.
class TutorialActionHeroDefinition : public TutorialActionDefinition {
public:
    void InitFromJson(const Json& json, const std::string& debugId) override;

    // Both texts start empty, so test them for emptiness to see which of the two names the hero.
    std::string HeroInstanceId;
    std::string HeroSku;
};

// An action on registered elements of the interface.
class TutorialActionUIDefinition : public TutorialActionDefinition {
public:
    void InitFromJson(const Json& json, const std::string& debugId) override;

    std::vector<std::string> TargetElements;
    bool WaitForAllElements = true;
};

// Switches something of its elements on or off.
class TutorialActionToggleDefinition : public TutorialActionUIDefinition {
public:
    // The direction follows from the type and is no field: "enable" and "show" answer true,
    // "disable" and "hide" answer false. No script value can therefore contradict the type.
    virtual bool Toggle() const = 0;
    void InitFromJson(const Json& json, const std::string& debugId) override;

    bool AutoRestore = false;
};

// Gives "enable" and "disable" one common InitFromJson, so both accept the same keys. The two
// differ only in their type text and in Toggle().
class TutorialActionEnableDisableDefinition : public TutorialActionToggleDefinition {
public:
    void InitFromJson(const Json& json, const std::string& debugId) override;
};

// The counterpart for "show" and "hide". It has its own override, so a change to how these two are
// read leaves "enable" and "disable" alone.
class TutorialActionShowHideDefinition : public TutorialActionToggleDefinition {
public:
    void InitFromJson(const Json& json, const std::string& debugId) override;
};

// Points at its elements. An empty HighlightType or Layout shows no such visual.
class TutorialActionHighlightDefinition : public TutorialActionUIDefinition {
public:
    static constexpr const char* TypeId = "highlight";
    // TypeId is bound at compile time and means "highlight" in this body, even for a derived
    // object. A subclass with its own TypeId must therefore override Type() as well, as dragHero,
    // highlightDuringBattle and tap do.
    std::string Type() const override { return TypeId; }
    void InitFromJson(const Json& json, const std::string& debugId) override;

    std::string HighlightType;
    float Delay = 0;
    std::string HideWithEvent;
    std::string Layout;
    std::string TidMessage;
    bool Animate = true;
    // Separate from the LockUI of the wait actions, although name and default agree; no common
    // base holds it, so code that handles both kinds has to look at each class.
    bool LockUI = true;
};

// Holds the step up until something has happened.
class TutorialActionWaitDefinition : public TutorialActionDefinition {
public:
    void InitFromJson(const Json& json, const std::string& debugId) override;

    // Locked is the default, so a script has to say so if the player may use the interface during
    // the wait.
    bool LockUI = true;
};

class TutorialActionAddRewardsToMainLoopDefinition final : public TutorialActionDefinition {
public:
    static constexpr const char* TypeId = "addRewardsToMainLoop";
    std::string Type() const override { return TypeId; }
    void InitFromJson(const Json& json, const std::string& debugId) override;

    // A map holds one amount for a key, so the same text cannot stand for two separate rewards.
    OrderedMap<std::string, int> Rewards;
};

class TutorialActionAssignHeroToLoopDefinition final : public TutorialActionHeroDefinition {
public:
    static constexpr const char* TypeId = "assignHeroToLoop";
    // The lowest int marks an absent slot, so neither 0 nor a small negative number such as -1 is
    // mistaken for one.
    static constexpr int NoSlot = std::numeric_limits<int>::min();

    std::string Type() const override { return TypeId; }
    void InitFromJson(const Json& json, const std::string& debugId) override;

    // Compare with NoSlot before using it as an index.
    int SlotIdx = NoSlot;
};

class TutorialActionChangeBattleStatsDefinition final : public TutorialActionDefinition {
public:
    static constexpr const char* TypeId = "changeBattleStats";
    std::string Type() const override { return TypeId; }
    void InitFromJson(const Json& json, const std::string& debugId) override;

    std::string LoopSku;
    std::string StatsModifierSku;
};

class TutorialActionCinematicDefinition final : public TutorialActionDefinition {
public:
    static constexpr const char* TypeId = "cinematic";
    std::string Type() const override { return TypeId; }
    void InitFromJson(const Json& json, const std::string& debugId) override;

    std::string CinematicSku;
};

class TutorialActionCloseScreenDefinition final : public TutorialActionDefinition {
public:
    static constexpr const char* TypeId = "closeScreen";
    std::string Type() const override { return TypeId; }
    void InitFromJson(const Json& json, const std::string& debugId) override;

    std::string ScreenId;
};

class TutorialActionDialogueDefinition final : public TutorialActionDefinition {
public:
    static constexpr const char* TypeId = "dialogue";
    // Keeps speaker and text in one entry, so they cannot drift apart as two parallel lists could.
    struct DialogueLine {
        std::string character;
        std::string tidMessage;
    };

    std::string Type() const override { return TypeId; }
    void InitFromJson(const Json& json, const std::string& debugId) override;

    std::vector<std::string> Cast;
    std::vector<DialogueLine> Lines;
};

// Needs no InitFromJson of its own, as the inherited one reads all it has.
class TutorialActionDisableDefinition final : public TutorialActionEnableDisableDefinition {
public:
    static constexpr const char* TypeId = "disable";
    std::string Type() const override { return TypeId; }
    bool Toggle() const override { return false; }
};

class TutorialActionDragHeroDefinition final : public TutorialActionHighlightDefinition {
public:
    static constexpr const char* TypeId = "dragHero";
    // With both ends included, the slots 0 to 4 are five, as many as MaxHeroCount of the
    // waitForLoopTeam action. The constants are not linked, so a change to one has to be carried
    // over by hand.
    static constexpr int MinSlotNumber = 0;
    static constexpr int MaxSlotNumber = 4;

    std::string Type() const override { return TypeId; }
    void InitFromJson(const Json& json, const std::string& debugId) override;

    // 0 is itself a slot number, so unlike NoSlot above, the default of these two does not reveal
    // an absent key.
    int FromSlot = 0;
    int ToSlot = 0;
};

class TutorialActionEnableDefinition final : public TutorialActionEnableDisableDefinition {
public:
    static constexpr const char* TypeId = "enable";
    std::string Type() const override { return TypeId; }
    bool Toggle() const override { return true; }
};

class TutorialActionFinalizeDefinition final : public TutorialActionDefinition {
public:
    static constexpr const char* TypeId = "finalize";
    std::string Type() const override { return TypeId; }
    void InitFromJson(const Json& json, const std::string& debugId) override;

    // Holds texts to be matched with ActionId, not with the numeric Id.
    std::vector<std::string> TargetActionIds;
};

class TutorialActionHideDefinition final : public TutorialActionShowHideDefinition {
public:
    static constexpr const char* TypeId = "hide";
    std::string Type() const override { return TypeId; }
    bool Toggle() const override { return false; }
};

// Is a highlight in every respect and adds the loop, so code that takes the base class handles it
// too and has to check the class to see LoopSku.
class TutorialActionHighlightDuringBattleDefinition final : public TutorialActionHighlightDefinition {
public:
    static constexpr const char* TypeId = "highlightDuringBattle";
    std::string Type() const override { return TypeId; }
    void InitFromJson(const Json& json, const std::string& debugId) override;

    std::string LoopSku;
};

class TutorialActionOpenNewHeroScreenDefinition final : public TutorialActionDefinition {
public:
    static constexpr const char* TypeId = "openNewHeroScreen";
    std::string Type() const override { return TypeId; }
    void InitFromJson(const Json& json, const std::string& debugId) override;

    std::string HeroSku;
};

class TutorialActionPauseBattleDefinition final : public TutorialActionDefinition {
public:
    static constexpr const char* TypeId = "pauseBattle";
    std::string Type() const override { return TypeId; }
    void InitFromJson(const Json& json, const std::string& debugId) override;

    // One type serves both directions here, unlike "enable" and "disable", so false is a real
    // instruction and not merely an unset value.
    bool Pause = false;
    std::string LoopSku;
};

class TutorialActionPopupDefinition final : public TutorialActionDefinition {
public:
    static constexpr const char* TypeId = "popup";
    std::string Type() const override { return TypeId; }
    void InitFromJson(const Json& json, const std::string& debugId) override;

    std::string PopupLayout;
    std::string TidMessage;
    bool Animate = true;
    bool FinishSequence = false;
};

// Carries no data beyond the common fields; the type alone says what to do.
class TutorialActionRefreshShopDefinition final : public TutorialActionDefinition {
public:
    static constexpr const char* TypeId = "refreshShop";
    std::string Type() const override { return TypeId; }
};

// The hero fields of the parent are all it needs. It has the same data as setMainLoopHero and is
// told apart by type only.
class TutorialActionSelectHeroDefinition final : public TutorialActionHeroDefinition {
public:
    static constexpr const char* TypeId = "selectHero";
    std::string Type() const override { return TypeId; }
};

class TutorialActionSetActiveShopDefinition final : public TutorialActionDefinition {
public:
    static constexpr const char* TypeId = "setActiveShop";
    std::string Type() const override { return TypeId; }
    void InitFromJson(const Json& json, const std::string& debugId) override;

    std::string ShopSku;
};

class TutorialActionSetAllyStartingAbilityCooldownDefinition final : public TutorialActionDefinition {
public:
    static constexpr const char* TypeId = "setAllyStartingAbilityCooldown";
    std::string Type() const override { return TypeId; }
    void InitFromJson(const Json& json, const std::string& debugId) override;

    // A whole number, so a half is written as 50 and not as 0.5.
    int Percentage = 0;
    std::vector<std::string> HeroSkus;
    std::string LoopSku;
};

class TutorialActionSetHeroIsDiscoverFlagDefinition final : public TutorialActionDefinition {
public:
    static constexpr const char* TypeId = "setHeroIsDiscoverFlag";
    std::string Type() const override { return TypeId; }
    void InitFromJson(const Json& json, const std::string& debugId) override;

    // One value covers the whole list, so heroes that need different values take two actions.
    bool IsDiscovered = false;
    std::vector<std::string> HeroSkus;
};

class TutorialActionSetMainLoopHeroDefinition final : public TutorialActionHeroDefinition {
public:
    static constexpr const char* TypeId = "setMainLoopHero";
    std::string Type() const override { return TypeId; }
};

// An empty colour keeps the default one.
class TutorialActionShadowDefinition final : public TutorialActionDefinition {
public:
    static constexpr const char* TypeId = "shadow";
    std::string Type() const override { return TypeId; }
    void InitFromJson(const Json& json, const std::string& debugId) override;

    // As with Pause, the direction is a field, and false asks for the shadow to go.
    bool Show = false;
    std::string ColorHTML;
};

class TutorialActionShowDefinition final : public TutorialActionShowHideDefinition {
public:
    static constexpr const char* TypeId = "show";
    std::string Type() const override { return TypeId; }
    bool Toggle() const override { return true; }
};

class TutorialActionStartInRunningBattleDefinition final : public TutorialActionDefinition {
public:
    static constexpr const char* TypeId = "startInRunningBattle";
    std::string Type() const override { return TypeId; }
};

// Has exactly the data of a highlight and is read in the same way. A check for the highlight class
// matches it too, so test Type() where the two must differ.
class TutorialActionTapDefinition final : public TutorialActionHighlightDefinition {
public:
    static constexpr const char* TypeId = "tap";
    std::string Type() const override { return TypeId; }
};

class TutorialActionWaitForEventDefinition final : public TutorialActionWaitDefinition {
public:
    static constexpr const char* TypeId = "waitForEvent";
    std::string Type() const override { return TypeId; }
    void InitFromJson(const Json& json, const std::string& debugId) override;

    std::string EventName;
};

class TutorialActionWaitForFramesDefinition final : public TutorialActionWaitDefinition {
public:
    static constexpr const char* TypeId = "waitForFrames";
    std::string Type() const override { return TypeId; }
    void InitFromJson(const Json& json, const std::string& debugId) override;

    // Counts frames, so the time it takes depends on the frame rate; waitForSeconds does not have
    // that dependence.
    int Amount = 0;
};

class TutorialActionWaitForHeroLevelDefinition final : public TutorialActionWaitDefinition {
public:
    static constexpr const char* TypeId = "waitForHeroLevel";
    static constexpr int MinLevel = 1;

    std::string Type() const override { return TypeId; }
    void InitFromJson(const Json& json, const std::string& debugId) override;

    std::string HeroSku;
    // The default lies below MinLevel, so 0 can only mean that no level has been read.
    int Level = 0;
};

class TutorialActionWaitForLoopDefinition final : public TutorialActionWaitDefinition {
public:
    static constexpr const char* TypeId = "waitForLoop";
    std::string Type() const override { return TypeId; }
    void InitFromJson(const Json& json, const std::string& debugId) override;

    std::string LoopSku;
};

class TutorialActionWaitForLoopTeamDefinition final : public TutorialActionWaitDefinition {
public:
    static constexpr const char* TypeId = "waitForLoopTeam";
    // The bounds for HeroCount, whose default of 0 lies outside them and so cannot pass for a
    // valid count.
    static constexpr int MinHeroCount = 1;
    static constexpr int MaxHeroCount = 5;

    std::string Type() const override { return TypeId; }
    void InitFromJson(const Json& json, const std::string& debugId) override;

    int HeroCount = 0;
    std::string LoopSku;
    // Optional, so that an absent list can be told from one that is present but empty; the plain
    // vectors of the other actions do not make this difference. Check that there is a value before
    // dereferencing either of them.
    std::optional<std::vector<std::string>> RequiredHeroSkus;
    std::optional<std::vector<std::string>> AcceptedHeroSkus;
};

class TutorialActionWaitForScreenDefinition final : public TutorialActionWaitDefinition {
public:
    static constexpr const char* TypeId = "waitForScreen";
    std::string Type() const override { return TypeId; }
    void InitFromJson(const Json& json, const std::string& debugId) override;

    std::string ScreenId;
};

class TutorialActionWaitForSecondsDefinition final : public TutorialActionWaitDefinition {
public:
    static constexpr const char* TypeId = "waitForSeconds";
    std::string Type() const override { return TypeId; }
    void InitFromJson(const Json& json, const std::string& debugId) override;

    // What the action waits for, as opposed to the inherited Timeout, which limits how long an
    // action may take. Fractions such as 0.5 are possible.
    float Duration = 0;
};

// Derives from the interface actions and not from TutorialActionWaitDefinition, so it has no
// LockUI, and a cast to the wait class does not find it.
class TutorialActionWaitForUIElementsDefinition final : public TutorialActionUIDefinition {
public:
    static constexpr const char* TypeId = "waitForUIElements";
    std::string Type() const override { return TypeId; }
    void InitFromJson(const Json& json, const std::string& debugId) override;
};

// Makes the action that a script object's "type" names.
class TutorialActionDefinitionFactory {
public:
    static std::shared_ptr<const TutorialActionDefinition> CreateFromJsonText(std::string_view text);
    static std::shared_ptr<const TutorialActionDefinition> CreateFromJson(const Json& json);
    // Takes the type separately because a step has already read it with GetTypeIdFromJson to build
    // debugId. Pass the type of the same object, or the fields are read as those of another
    // action.
    static std::shared_ptr<const TutorialActionDefinition> CreateFromJson(const std::string& type, const Json& json,
                                                                          const std::string& debugId);
    static std::string GetTypeIdFromJson(const Json& json);
};

}  // namespace kinfolds::content
