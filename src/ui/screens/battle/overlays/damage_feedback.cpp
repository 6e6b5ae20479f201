/*
 * Shows damage, heals and critical hits as numbers over the heroes. A message about changed HP
 * makes the manager lift or dismiss the hero's older numbers, then take one from a pool, spawn it,
 * stack it on the lowest line and tie it to the hero. LateUpdate keeps the numbers in use over
 * their heroes, in one column with the life bar. A number returns to the pool through its finish
 * callback, whether its animation ended or it was dismissed, and those above it close the gap.
 * Spawn comes first, since stacking needs the type and height it sets.
 */
#include "ui/screens/battle/overlays/damage_feedback.h"

#include "base/numbers.h"
#include "base/random.h"
#include "engine/assets/fields.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"
#include "foundation/messaging/message_data.h"
#include "loops/hero/hero_battle_instance_client.h"
#include "presentation/loop/loop_view.h"
#include "ui/animation/show_hide_animator.h"
#include "ui/framework/ui_service.h"
#include "ui/screens/battle/overlays/life_bars.h"

namespace kinfolds::ui {

using namespace engine;

namespace {

// Draws points in the cube from -1 to 1 and keeps the first that lies within the ball, which
// spreads them evenly through it. (1, 1, 0) has a squared length of 2 and is drawn again; (0.5,
// 0.5, 0.5) has 0.75 and is kept. About half of the draws pass, so the loop is short.
Vector3 RandomPointInUnitSphere() {
    Random& random = Random::Shared();
    while (true) {
        const Vector3 point{random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)};
        if (glm::dot(point, point) <= 1) return point;
    }
}

// Of the amount's font size: a square cross, and a minus as wide as a digit and as thick as its strokes with their
// outline, so that its fill shows inside its rim at any size.
const Vector2 kHealMarkShare{0.7f, 0.7f};
// At a font size of 50 the minus is 25 wide and 12 high.
const Vector2 kDamageMarkShare{0.5f, 0.24f};
// Between a mark and its amount, of the amount's font size.
constexpr float kMarkGapShare = 0.1f;

}  // namespace

void FontStylePerDamage::Describe(Fields<FontStylePerDamage>& fields) {
    fields.Required("m_minMaxDamagePoints", &FontStylePerDamage::m_minMaxDamagePoints);
    fields.Required("m_fontSize", &FontStylePerDamage::m_fontSize);
    fields.Optional("m_fontColor", &FontStylePerDamage::m_fontColor);
}

void DamageFeedback::Describe(Fields<DamageFeedback>& fields) {
    fields.Required("m_damageAnimator", &DamageFeedback::m_damageAnimator);
    fields.Required("m_healAnimator", &DamageFeedback::m_healAnimator);
    fields.Required("m_criticalAnimator", &DamageFeedback::m_criticalAnimator);
    fields.Required("m_damageText", &DamageFeedback::m_damageText);
    fields.Required("m_healText", &DamageFeedback::m_healText);
    fields.Required("m_criticalText", &DamageFeedback::m_criticalText);
    fields.Required("m_fontStylesPerDamage", &DamageFeedback::m_fontStylesPerDamage);
    // The marks and the badge may be missing: an amount then stands without its sign, and a
    // critical text is placed and outlined like a damage number.
    fields.Optional("m_healMark", &DamageFeedback::m_healMark);
    fields.Optional("m_damageMark", &DamageFeedback::m_damageMark);
    fields.Optional("m_randomnessRadius", &DamageFeedback::m_randomnessRadius);
    fields.Optional("m_spawnPointOffset", &DamageFeedback::m_spawnPointOffset);
    fields.Optional("m_firstLine", &DamageFeedback::m_firstLine);
    fields.Optional("m_lineHeight", &DamageFeedback::m_lineHeight);
    fields.Optional("m_lineStep", &DamageFeedback::m_lineStep);
    fields.Optional("m_lineMiddle", &DamageFeedback::m_lineMiddle);
    fields.Optional("m_olderScale", &DamageFeedback::m_olderScale);
    fields.Optional("m_riseSpeed", &DamageFeedback::m_riseSpeed);
    fields.Optional("m_criticalLeft", &DamageFeedback::m_criticalLeft);
    fields.Optional("m_criticalLift", &DamageFeedback::m_criticalLift);
    fields.Optional("m_criticalWidth", &DamageFeedback::m_criticalWidth);
    fields.Optional("m_criticalScale", &DamageFeedback::m_criticalScale);
    fields.Optional("m_criticalBadge", &DamageFeedback::m_criticalBadge);
    fields.Optional("m_allyBadge", &DamageFeedback::m_allyBadge);
    fields.Optional("m_enemyBadge", &DamageFeedback::m_enemyBadge);
    fields.Optional("m_allyBadgeRim", &DamageFeedback::m_allyBadgeRim);
    fields.Optional("m_enemyBadgeRim", &DamageFeedback::m_enemyBadgeRim);
    fields.Optional("m_badgePadding", &DamageFeedback::m_badgePadding);
    fields.Optional("m_allyOutline", &DamageFeedback::m_allyOutline);
    fields.Optional("m_enemyOutline", &DamageFeedback::m_enemyOutline);
    fields.Optional("m_healOutline", &DamageFeedback::m_healOutline);
}

void DamageFeedback::NotifyGetFromPool() {
    SetObjectActive(true);
    // A number from the pool may still show its last use, so everything is hidden here and Spawn
    // turns on what its type needs.
    for (const auto& text : {m_damageText, m_healText, m_criticalText}) {
        text->SetObjectActive(false);
    }
    if (m_criticalBadge) m_criticalBadge->SetObjectActive(false);
}

// The first style whose range holds the amount wins, both ends included: with ranges of 0 to 99
// and 99 to 500, 99 takes the first. An amount that fits no range takes the last style. The list
// must not be empty, or at() throws std::out_of_range.
const FontStylePerDamage& DamageFeedback::GetFontStyle(int amount) const {
    for (const FontStylePerDamage& style : m_fontStylesPerDamage) {
        if (style.m_minMaxDamagePoints.x <= amount && amount <= style.m_minMaxDamagePoints.y) return style;
    }
    return m_fontStylesPerDamage.at(m_fontStylesPerDamage.size() - 1);
}

void DamageFeedback::Spawn(Vector3 position, Type type, float hpAmount, FinishedCallback onFinished) {
    m_spawnPoint = position + RandomPointInUnitSphere() * m_randomnessRadius + m_spawnPointOffset;
    m_onFinished = std::move(onFinished);
    m_type = type;
    // Rounded up, so a loss of 0.2 shows as 1 rather than 0, and one of 12.3 as 13.
    const int amount = CeilToInt(std::abs(hpAmount));
    const FontStylePerDamage& style = GetFontStyle(amount);

    Text& text = *(type == Type::Heal ? m_healText : type == Type::Critical ? m_criticalText : m_damageText);
    text.SetObjectActive(true);
    text.SetFontSize(style.m_fontSize);
    // A critical text keeps the word it has; the amount still decides its font size.
    if (type != Type::Critical) text.SetText(std::to_string(amount));
    if (type == Type::Damage) text.SetColor(style.m_fontColor);
    // PlaceMark and LinePosition measure by this height, so it is set before either is called.
    m_height = style.m_fontSize;
    if (type == Type::Heal && m_healMark) PlaceMark(text, *m_healMark, kHealMarkShare);
    if (type == Type::Damage && m_damageMark) {
        // The minus is drawn as the digits after it are, so that the two read as one signed amount.
        PlaceMark(text, *m_damageMark, kDamageMarkShare);
        if (const auto mark = m_damageMark->GetComponent<Image>()) mark->SetColor(style.m_fontColor);
    }
    if (type == Type::Critical && m_criticalBadge) {
        // The badge is as long as its word, and grows from its left end, which keeps clear of the bar's face.
        m_criticalBadge->SetObjectActive(true);
        const Vector2 badge = Vector2{text.PreferredSize(Horizontal).value_or(0), m_height} + m_badgePadding;
        RectTransform& rect = RectTransform::Of(m_criticalBadge->GetSceneObject());
        rect.SetSizeDelta(badge);
        // Keeps the scaled badge within m_criticalWidth. With a scale of 1.2 and a width of 120, a
        // badge 150 long gets 120 / 150 = 0.8, while one 80 long keeps 1.2. A width of 0 or less
        // sets no limit.
        const float scale =
            m_criticalWidth > 0 ? std::min(m_criticalScale, m_criticalWidth / badge.x) : m_criticalScale;
        rect.SetLocalScale(Vector3(scale));
    }
    Play(type == Type::Heal ? m_healAnimator : type == Type::Critical ? m_criticalAnimator : m_damageAnimator);
}

// The mark stands just before the amount, whose width depends on its digits and its size.
void DamageFeedback::PlaceMark(Text& amount, RectTransform& mark, Vector2 share) const {
    const float width = amount.PreferredSize(Horizontal).value_or(0);
    const Vector2 size = m_height * share;
    mark.SetSizeDelta(size);
    // Counted from centre to centre: at a font size of 50, an amount 60 wide and a minus 25 wide
    // give -(60 + 25) / 2 - 5 = -47.5.
    mark.SetAnchoredPosition({-(width + size.x) / 2 - m_height * kMarkGapShare, 0});
}

// Lines are m_lineHeight apart whatever the number's size, and odd ones step aside so that
// neighbours are staggered. With a first line of 20, a height of 40, a line height of 30 and a
// step of 10, level 0 lies at y 40, and level 1 at y 70 and 10 further along x. A badge has its
// own x and lift instead.
Vector2 DamageFeedback::LinePosition(int level) const {
    const float y = m_firstLine + m_height / 2 + static_cast<float>(level) * m_lineHeight;
    if (m_type == Type::Critical && m_criticalBadge) return {m_criticalLeft, y + m_criticalLift};
    return {m_lineMiddle + (level % 2 == 1 ? m_lineStep : 0), y};
}

void DamageFeedback::StackOver(int heroId, bool ally, int level) {
    m_heroId = heroId;
    m_level = level;
    // Position and target start out equal, so a new number appears on its line without gliding
    // there.
    m_stackPosition = m_stackTarget = LinePosition(level);
    RectTransform& rect = RectTransform::Of(GetSceneObject());
    rect.SetAnchoredPosition(m_stackPosition);
    // Undoes the scale that GoToLine may have left from an earlier use.
    rect.SetLocalScale(Vector3(1));
    if (const auto& outline = ally ? m_allyOutline : m_enemyOutline) {
        m_damageText->SetOutlineColor(*outline);
        // On a badge the word keeps its own outline, and the badge's rim can take the side's
        // colour instead.
        if (!m_criticalBadge) m_criticalText->SetOutlineColor(*outline);
        if (m_damageMark) {
            if (const auto mark = m_damageMark->GetComponent<Panel>()) mark->SetOutlineColor(*outline);
        }
    }
    // The heal's own outline, where set, serves both sides; otherwise the side's is used.
    if (const auto& outline = m_healOutline ? m_healOutline : ally ? m_allyOutline : m_enemyOutline)
        m_healText->SetOutlineColor(*outline);
    if (const auto& badge = ally ? m_allyBadge : m_enemyBadge; badge && m_criticalBadge)
        m_criticalBadge->SetColor(*badge);
    if (const auto& rim = ally ? m_allyBadgeRim : m_enemyBadgeRim; rim && m_criticalBadge) {
        if (const auto panel = m_criticalBadge->GetComponent<Panel>()) panel->SetOutlineColor(*rim);
    }
}

// Sets only the target and the scale; ShiftBy then carries the number there frame by frame.
void DamageFeedback::GoToLine(int level) {
    m_level = level;
    m_stackTarget = LinePosition(level);
    RectTransform::Of(GetSceneObject()).SetLocalScale(Vector3(level > 0 ? m_olderScale : 1));
    // Without a speed the glide would never arrive, so the number jumps.
    if (m_riseSpeed <= 0) m_stackPosition = m_stackTarget;
}

// The shift does not add up over calls: each sets the position afresh from m_stackPosition. A call
// also advances the glide, so a second one in the same frame would move a gliding number twice.
void DamageFeedback::ShiftBy(float shift) {
    if (m_stackPosition != m_stackTarget) {
        const Vector2 way = m_stackTarget - m_stackPosition;
        const float step = m_riseSpeed * Time::UnscaledDeltaTime();
        // With a speed of 200 and a frame of 0.02 seconds the step is 4: a number 10 away moves by
        // 4, and one 3 away lands exactly on the target, which ends the glide. Unscaled time keeps
        // the pace when game time slows.
        m_stackPosition = glm::length(way) <= step ? m_stackTarget : m_stackPosition + way / glm::length(way) * step;
    }
    RectTransform::Of(GetSceneObject()).SetAnchoredPosition(m_stackPosition + Vector2{shift, 0});
}

void DamageFeedback::Follow(const loops::HeroBattleInstanceClient& hero) {
    // Held weakly, so a number still on show does not keep its hero alive.
    m_followedHero = hero.weak_from_this();
    m_followed = hero.GetHeroLifeBarAnchor();
    // Remembers where the bar's point was, so that FollowedPoint can add just the movement since
    // then and keep the number's random scatter.
    m_followedFrom = LifeBarPointOf(hero).value_or(Vector3{0});
    m_followedMove = Vector3{0};
}

Vector3 DamageFeedback::FollowedPoint() {
    const auto hero = m_followedHero.lock();
    const auto* client = dynamic_cast<const loops::HeroBattleInstanceClient*>(hero.get());
    // Once the hero is dead or gone, the last movement stands and the number finishes where it
    // was. A destroyed hero locks to null, which the cast passes on.
    if (client && !client->isDead && m_followed) {
        m_followedMove = LifeBarPointOf(*client).value_or(m_followedFrom) - m_followedFrom;
    }
    return m_spawnPoint + m_followedMove;
}

void DamageFeedback::Play(const Ref<ShowHideAnimator>& animator) {
    // A number dismissed early is taken again from the pool, and its old animation's callbacks must not end the new
    // one.
    const int showing = ++m_showing;
    // The end of Show starts Hide, and the end of Hide reports back. Each callback carries the
    // count of its own showing: if that was 1, a dismissal makes it 2 and the next spawn 3, so the
    // callbacks of showing 1 do nothing.
    const Action finish = Bind(this, [this, showing] {
        if (showing == m_showing) InvokeIfSet(m_onFinished, *this);
    });
    animator->ForceHide(true);
    animator->Show(false, Bind(this, [this, animator, finish, showing] {
                       if (showing == m_showing) animator->Hide(false, finish);
                   }));
}

void DamageFeedback::Dismiss() {
    // Counting up first makes the running animation's callbacks stale, so its end does not report
    // this showing a second time.
    ++m_showing;
    InvokeIfSet(m_onFinished, *this);
}

void DamageFeedbackManager::Describe(Fields<DamageFeedbackManager>& fields) {
    fields.Required("m_damageFeedbackTemplate", &DamageFeedbackManager::m_damageFeedbackTemplate);
    fields.Optional("m_linesPerHero", &DamageFeedbackManager::m_linesPerHero);
}

void DamageFeedbackManager::Show() {
    // The switches are read here, not at each hit, so a change made while the numbers are showing
    // waits for the next call.
    LoadCheats();
    SetObjectActive(true);
}

void DamageFeedbackManager::LoadCheats() {
    m_showAllyFeedback = IsCheatSwitchOn(kAllyNumbersKey);
    m_showEnemyFeedback = IsCheatSwitchOn(kEnemyNumbersKey);
}

Ref<DamageFeedback> DamageFeedbackManager::CreateDamageFeedback() {
    return Instantiate(m_damageFeedbackTemplate, &GetTransform());
}

void DamageFeedbackManager::OnBroadcastMessage(const std::string&, const foundation::MessageData& data) {
    // The event's name does not matter: what counts is whether the message carries a change of HP.
    if (const auto* change = data.TryAs<foundation::HeroHpChange>()) {
        OnHpChanged(*change->hero, change->hpIncrement, change->critical);
    }
}

void DamageFeedbackManager::OnHpChanged(const loops::HeroBattleInstanceClient& hero, float hpIncrement, bool critical) {
    const Ref<Transform> anchor = hero.GetHeroLifeBarAnchor();
    // These checks come before the stack is touched, so a change that is not shown leaves the
    // older numbers where they are.
    if (!anchor || !(hero.IsAlly() ? m_showAllyFeedback : m_showEnemyFeedback)) return;
    if (const auto view = hero.GetLoopView(); view && view->IsRunInBackground()) return;

    using enum DamageFeedback::Type;
    // A critical hit is recognised before the sign is looked at, and a change of 0 counts as
    // damage.
    const DamageFeedback::Type type = critical ? Critical : hpIncrement > 0 ? Heal : Damage;
    // Has to precede taking the new number, which would otherwise be among those in use and could
    // be raised or dismissed with the old ones.
    RaiseNumbersOf(hero.battleId, type == Critical);
    const Ref<DamageFeedback> feedback = m_damageFeedbackPool.Get();
    // Dereferenced without a test because the anchor, whose absence is what makes LifeBarPointOf
    // answer nothing, was checked above.
    feedback->Spawn(*LifeBarPointOf(hero), type, hpIncrement, Bind(this, &DamageFeedbackManager::OnFeedbackFinished));
    feedback->StackOver(hero.battleId, hero.IsAlly(), 0);
    feedback->Follow(hero);
    // Applied at once, so the number does not wait for LateUpdate to join its column.
    feedback->ShiftBy(ShiftOf(hero.battleId));
}

bool DamageFeedbackManager::HasNumbersOver(int heroId) const {
    return std::ranges::any_of(m_damageFeedbackPool.occupiedItems(),
                               [&](const auto& feedback) { return feedback->heroId() == heroId; });
}

float DamageFeedbackManager::ShiftOf(int heroId) const {
    const Ref<LifeBarsManager> lifeBars = m_uiService->lifeBarsManager();
    return lifeBars ? lifeBars->ShiftOf(heroId) : 0;
}

// Answers a list of its own, because callers dismiss numbers while walking through it, and that
// returns them to the pool.
std::vector<Ref<DamageFeedback>> DamageFeedbackManager::NumbersOver(int heroId) const {
    std::vector<Ref<DamageFeedback>> numbers;
    for (const auto& feedback : m_damageFeedbackPool.occupiedItems()) {
        if (feedback->heroId() == heroId) numbers.push_back(feedback);
    }
    return numbers;
}

// When a number has gone, those above it come down, so that a hero's numbers stand on its bar rather than hanging
// over it with nothing under them.
void DamageFeedbackManager::OnFeedbackFinished(DamageFeedback& feedback) {
    const int heroId = feedback.heroId();
    m_damageFeedbackPool.Return(&feedback);
    // Dismissals made by RaiseNumbersOf come back through here; closing gaps at that point would
    // undo its moves.
    if (m_raising) return;
    std::vector<Ref<DamageFeedback>> numbers = NumbersOver(heroId);
    std::ranges::stable_sort(numbers, {}, [](const auto& number) { return number->level(); });
    // Each number's place in the sorted list becomes its level: of levels 0 and 2, the first stays
    // and the second comes down to 1.
    for (int level = 0; level < std::ssize(numbers); ++level) {
        if (numbers[static_cast<size_t>(level)]->level() != level) numbers[static_cast<size_t>(level)]->GoToLine(level);
    }
}

void DamageFeedbackManager::RaiseNumbersOf(int heroId, bool critical) {
    // At least one line, so a setting of 0 still shows the newest number.
    const int lines = std::max(m_linesPerHero, 1);
    // With three lines, numbers on levels 0 and 1 go to 1 and 2, the one on level 2 is dismissed,
    // and level 0 is free for the new one.
    m_raising = true;
    for (const auto& feedback : NumbersOver(heroId)) {
        // A critical hit has no amount, so its badge stands alone on the bar: the numbers before it go, and it goes at
        // the hero's next blow, so that no number beside it is ever taken for its amount, nor it for a blow dealt.
        if (critical || feedback->type() == DamageFeedback::Type::Critical) {
            feedback->Dismiss();
        } else if (feedback->level() + 1 < lines) {
            feedback->GoToLine(feedback->level() + 1);
        } else {
            // The top line is full: its number makes way, rather than the stack growing over the heroes behind.
            feedback->Dismiss();
        }
    }
    // A return added inside the loop would leave this flag set, and gaps would no longer be
    // closed.
    m_raising = false;
}

void DamageFeedbackManager::LateUpdate() {
    for (const auto& feedback : m_damageFeedbackPool.occupiedItems()) {
        // PlaceOver moves the anchors and ShiftBy the offset from them, so neither overwrites the
        // other. Without a camera the anchors stay as they were.
        PlaceOver(*feedback, feedback->FollowedPoint());
        feedback->ShiftBy(ShiftOf(feedback->heroId()));
    }
}

}  // namespace kinfolds::ui
