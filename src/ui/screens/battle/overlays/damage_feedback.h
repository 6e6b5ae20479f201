#pragma once

#include <optional>

#include "foundation/pools/pool.h"
#include "loops/fwd.h"
#include "ui/screens/battle/overlays/battle_overlay.h"

namespace kinfolds::ui {

struct FontStylePerDamage {
    static void Describe(engine::Fields<FontStylePerDamage>& fields);

    // Both ends are included.
    glm::ivec2 m_minMaxDamagePoints{0};
    float m_fontSize = 0;
    engine::Color m_fontColor;
};

// One floating number. It shows itself, hides itself and then reports that it has finished.
class DamageFeedback : public engine::Component, public foundation::IPoolItem {
public:
    enum class Type { Damage = 0, Heal = 1, Critical = 2 };
    using FinishedCallback = std::function<void(DamageFeedback&)>;

    static void Describe(engine::Fields<DamageFeedback>& fields);

    void Spawn(engine::Vector3 position, Type type, float hpAmount, FinishedCallback onFinished);
    // Whose number this is, and on which line over that hero it stands. The first line sits on the top of the hero's
    // life bar, and the number is outlined in the colour of its side; every other line may stand a little to the side.
    // A critical hit, which has no amount, is a badge in the colour of a loss, the same on either side, that stands
    // alone on its hero's bar.
    void StackOver(int heroId, bool ally, int level);
    // Goes up to a higher line, smaller, when a newer number of its hero takes the line on the bar, or down to one that
    // has come free.
    void GoToLine(int level);
    // Moves the number aside with its hero's life bar, when that bar has made way for another hero's, and on towards
    // its line.
    void ShiftBy(float shift);
    int heroId() const { return m_heroId; }
    int level() const { return m_level; }
    Type type() const { return m_type; }
    // Ends the number at once, as if its animation had finished.
    void Dismiss();
    // The first style whose range holds the amount, or else the last.
    const FontStylePerDamage& GetFontStyle(int amount) const;
    engine::Vector3 spawnPoint() const { return m_spawnPoint; }
    // Keeps the number over the point that it was spawned at as that point moves with its hero, so that the numbers of
    // a hero on the move do not stay behind among other heroes. A fallen hero's last numbers stay where it fell.
    void Follow(const loops::HeroBattleInstanceClient& hero);
    // The spawn point, carried along as far as the followed point has moved since the number was spawned.
    engine::Vector3 FollowedPoint();

    foundation::PoolItemTracker& tracker() override { return m_tracker; }
    void NotifyCreateFromPool() override { SetObjectActive(false); }
    void NotifyDestroyFromPool() override {}
    void NotifyGetFromPool() override;
    void NotifyReturnToPool() override { SetObjectActive(false); }

private:
    void Play(const engine::Ref<ShowHideAnimator>& animator);
    engine::Vector2 LinePosition(int level) const;
    void PlaceMark(engine::Text& amount, engine::RectTransform& mark, engine::Vector2 share) const;

    engine::Ref<ShowHideAnimator> m_damageAnimator;
    engine::Ref<ShowHideAnimator> m_healAnimator;
    engine::Ref<ShowHideAnimator> m_criticalAnimator;
    engine::Ref<engine::Text> m_damageText;
    engine::Ref<engine::Text> m_healText;
    engine::Ref<engine::Text> m_criticalText;
    // A cross before a heal's amount and a minus before a loss's, so that gain and loss read as such on either side,
    // and apart from each other by more than their colours.
    engine::Ref<engine::RectTransform> m_healMark;
    engine::Ref<engine::RectTransform> m_damageMark;
    std::vector<FontStylePerDamage> m_fontStylesPerDamage;
    float m_randomnessRadius = 1;
    engine::Vector3 m_spawnPointOffset{0, 0.5f, 0};
    // Where the foot of the first line of a hero's stack stands over the point of its life bar, the height of one line
    // and how far every other line steps aside, in the interface's units.
    float m_firstLine = 0;
    float m_lineHeight = 0;
    float m_lineStep = 0;
    // Where across a number's middle stands from the bar's, so that it keeps to its hero's column.
    float m_lineMiddle = 0;
    // The size of a number that a newer one has sent up, and how fast it goes up, in the interface's units a second.
    float m_olderScale = 1;
    float m_riseSpeed = 0;
    // Where the critical badge's left end stands from the middle of the bar, and how much higher than a number's its
    // line is, so that it stands clear of the faces of the bars beside its own.
    float m_criticalLeft = 0;
    float m_criticalLift = 0;
    // The widest the badge is drawn, so that it keeps to its hero's column, and the largest it is drawn.
    float m_criticalWidth = 0;
    float m_criticalScale = 1;
    // The badge behind the critical word. A critical hit is always a loss, so its fill says so on either side, and its
    // rim takes the colour of its hero's bar, which it stands on.
    engine::Ref<engine::Image> m_criticalBadge;
    std::optional<engine::Color> m_allyBadge;
    std::optional<engine::Color> m_enemyBadge;
    std::optional<engine::Color> m_allyBadgeRim;
    std::optional<engine::Color> m_enemyBadgeRim;
    // How much wider and taller than its word the badge is, in the word's units.
    engine::Vector2 m_badgePadding{0};
    // The outlines of the losses over each side's heroes, which mark the side, and of a heal on either side, which
    // must not be read as a loss.
    std::optional<engine::Color> m_allyOutline;
    std::optional<engine::Color> m_enemyOutline;
    std::optional<engine::Color> m_healOutline;
    FinishedCallback m_onFinished;
    engine::Vector3 m_spawnPoint{0};
    std::weak_ptr<const battle::HeroBattleInstance> m_followedHero;
    engine::Ref<engine::Transform> m_followed;
    engine::Vector3 m_followedFrom{0};
    engine::Vector3 m_followedMove{0};
    // Where the number stands over the bar's point, and the line it is going to.
    engine::Vector2 m_stackPosition{0};
    engine::Vector2 m_stackTarget{0};
    // The font size of the shown text, so that a large number too stands on the bar rather than over it.
    float m_height = 0;
    Type m_type = Type::Damage;
    int m_heroId = -1;
    int m_level = 0;
    // Counts the numbers shown, so that the callbacks of an earlier one are recognised.
    int m_showing = 0;
    foundation::PoolItemTracker m_tracker;
};

// Floats a number over each hero on screen that is hit or healed. The newest number of a hero stands on its bar, and
// those before it go up a line each, smaller, so that a new blow is told from the last even when the amounts are the
// same; the number on the top line makes way, so that in a crowd every number stays in its own hero's short column
// instead of landing on another's.
class DamageFeedbackManager : public BattleOverlay {
public:
    static constexpr const char* kAllyNumbersKey = "PrefsAllyFlyingNumber";
    static constexpr const char* kEnemyNumbersKey = "PrefsEnemyFlyingNumber";

    static void Describe(engine::Fields<DamageFeedbackManager>& fields);

    DamageFeedbackManager() : BattleOverlay({foundation::MessengerEvents::HeroHpChanged}) {}

    void Show();
    void LoadCheats();
    void OnHpChanged(const loops::HeroBattleInstanceClient& hero, float hpIncrement, bool critical);
    bool HasNumbersOver(int heroId) const;
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

private:
    void LateUpdate() override;
    engine::Ref<DamageFeedback> CreateDamageFeedback();
    void OnFeedbackFinished(DamageFeedback& feedback);
    // Sends the hero's numbers up a line each for a new one, which takes the bar's line; a critical badge and the
    // numbers around it never stand together.
    void RaiseNumbersOf(int heroId, bool critical);
    std::vector<engine::Ref<DamageFeedback>> NumbersOver(int heroId) const;
    float ShiftOf(int heroId) const;

    engine::Ref<DamageFeedback> m_damageFeedbackTemplate;
    bool m_showAllyFeedback = true;
    bool m_showEnemyFeedback = true;
    int m_linesPerHero = 2;
    // While the numbers of a hero go up for a new one, one that makes way leaves the others where they are going.
    bool m_raising = false;
    foundation::ServiceWrapper<IUIService> m_uiService;
    foundation::Pool<DamageFeedback> m_damageFeedbackPool{[this] { return CreateDamageFeedback(); }};
};

}  // namespace kinfolds::ui
