/*
 * Turns the nodes of an animator asset into tables that refer to each other by index, which an
 * Animator then reads every frame. Parameters and clips are read as their fields come in, while
 * layers, states and transitions are kept as nodes until OnLoaded, because they name parameters
 * and clips that may be written after them. Names are resolved here, and an unknown state or
 * parameter fails the load, so the indexes can be used later without a check.
 */
#include "engine/animation/animator_controller.h"

#include "base/format.h"
#include "base/text.h"
#include "engine/assets/fields.h"
#include "engine/scene/names.h"

namespace kinfolds::engine {

namespace {

using Test = AnimatorController::Condition::Test;

// Lets a list of one be written as the bare item. ReadTransition also passes keys that may be
// absent, which have to come out as no items.
std::vector<Node> OneOrMany(const Node& node) {
    return node.IsScalar() ? std::vector{node} : node.Items();
}

// The first match wins, so a later item with the same id is never found.
template <class Item>
int IndexOfId(const std::vector<Item>& items, int id) {
    const auto found = std::ranges::find(items, id, &Item::id);
    return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

// The layer's states must have been read already.
int RequireState(const AnimatorController::Layer& layer, const Node& name) {
    const int state = layer.FindState(NameToId(name.Text()));
    if (state < 0) name.Fail(Format("the layer has no state '{0}'", name.Text()));
    return state;
}

Test ReadTest(std::string_view sign, const Node& where) {
    if (sign == "==") return Test::Equal;
    if (sign == "!=") return Test::NotEqual;
    if (sign == ">") return Test::Greater;
    if (sign == "<") return Test::Less;
    where.Fail("a condition compares with ==, !=, > or <");
}

}  // namespace

// Equality is exact. That suits switches, triggers and whole numbers, but a computed fraction may
// just miss its value.
bool AnimatorController::Condition::Holds(float parameterValue) const {
    switch (test) {
        case Test::Equal: return parameterValue == value;
        case Test::NotEqual: return parameterValue != value;
        case Test::Greater: return parameterValue > value;
        case Test::Less: return parameterValue < value;
    }
    return false;
}

int AnimatorController::Layer::FindState(int id) const {
    return IndexOfId(states, id);
}

int AnimatorController::FindParameter(int id) const {
    return IndexOfId(parameters, id);
}

// Compares the names themselves, not ids, and takes the first of two equal ones.
AnimationClipPtr AnimatorController::FindClip(std::string_view clipName) const {
    for (const auto& [key, clip] : m_clips) {
        if (key == clipName) return clip;
    }
    return nullptr;
}

void AnimatorController::Describe(Fields<AnimatorController>& fields) {
    // Only a place to write poses that the clips refer to.
    fields.Shorthand("poses", [](AnimatorController&, const Node&) {});
    fields.Shorthand("parameters", &AnimatorController::ReadParameters);
    fields.Shorthand("clips", &AnimatorController::ReadClips);
    // These three are only stored here; OnLoaded reads them.
    fields.Optional("layers", &AnimatorController::m_layers);
    fields.Optional("states", &AnimatorController::m_states);
    fields.Optional("transitions", &AnimatorController::m_transitions);
}

void AnimatorController::OnLoaded() {
    // Without "layers", the states and transitions at the top level make up one unnamed layer that
    // is not exclusive.
    if (!m_layers) layers.push_back(ReadLayer({}, m_states, m_transitions));
    for (const Node& layer : m_layers.Items()) {
        layer.AllowOnly({"name", "exclusive", "states", "transitions"});
        layers.push_back(ReadLayer(layer, layer["states"], layer["transitions"]));
    }
}

// The order here is the index by which conditions, time parameters and the animator's own values
// refer to a parameter. "trigger" as the value makes one that starts unset; anything else is the
// initial value, of which the first component is used.
void AnimatorController::ReadParameters(const Node& map) {
    for (const auto& [key, value] : map.Entries()) {
        const bool isTrigger = value.Text() == "trigger";
        parameters.push_back({NameToId(key), isTrigger ? 0 : AnimatedProperty::ReadValue(value).x, isTrigger});
    }
}

void AnimatorController::ReadClips(const Node& map) {
    for (const auto& [key, value] : map.Entries()) {
        const auto& clip = m_clips.emplace_back(key, value.As<AnimationClipPtr>()).second;
        // A clip that has a name of its own keeps it, but states still find it by its key here.
        if (clip && clip->name.empty()) clip->name = key;
    }
}

AnimatorController::Layer AnimatorController::ReadLayer(const Node& node, const Node& states,
                                                        const Node& transitions) const {
    Layer layer{node.Get<std::string>("name", ""), node.Get("exclusive", false)};
    for (const Node& state : states.Items()) {
        // States come before transitions, which look them up by name.
        layer.states.push_back(ReadState(state));
    }
    // An animator enters state 0 of each layer when it resets, so there has to be one.
    if (layer.states.empty()) throw AssetException(Format("A layer of the animator '{0}' has no states", name));
    // By transition, then by state: whether the transition leads out of that state.
    std::vector<std::vector<bool>> from;
    for (const Node& transition : transitions.Items()) {
        layer.transitions.push_back(ReadTransition(transition, layer, from.emplace_back()));
    }
    // Turns the table round, keeping the written order, which is the order of precedence. If
    // transition 0 leaves every state and transition 1 only Idle, Idle gets 0 and 1, and the
    // others get 0.
    layer.transitionsFrom.resize(layer.states.size());
    for (std::size_t state = 0; state < layer.states.size(); ++state) {
        for (std::size_t transition = 0; transition < layer.transitions.size(); ++transition) {
            if (from[transition][state]) layer.transitionsFrom[state].push_back(static_cast<int>(transition));
        }
    }
    return layer;
}

AnimatorController::State AnimatorController::ReadState(const Node& node) const {
    // A bare name is also the name of the clip: "Walk" is a state Walk that plays the clip Walk.
    // That clip need not exist; the state then has none unless an animator overrides it.
    if (node.IsScalar()) return {node.Text(), NameToId(node.Text()), node.Text()};
    node.AllowOnly({"name", "clip", "timeParameter", "behaviours"});
    // Fills in the defaults from the name alone, which the keys below then replace.
    State state = ReadState(node.Require("name"));
    if (const Node clip = node["clip"]) {
        state.clipName = clip.Text();
        // A clip that is named outright has to exist, unlike one taken from the state's name.
        if (!FindClip(state.clipName)) clip.Fail(Format("there is no clip '{0}'", state.clipName));
    }
    if (const Node parameter = node["timeParameter"])
        state.timeParameter = RequireParameter(parameter.Text(), parameter);
    state.behaviours = node["behaviours"].As<std::vector<std::shared_ptr<StateBehaviour>>>();
    return state;
}

AnimatorController::Transition AnimatorController::ReadTransition(const Node& node, const Layer& layer,
                                                                  std::vector<bool>& from) const {
    node.AllowOnly({"from", "except", "to", "when", "exit", "hold", "fade"});
    // Without "from" it leads out of every state, its own target included; the animator then
    // decides whether to enter that one again.
    from.assign(layer.states.size(), !node["from"]);
    const int to = RequireState(layer, node.Require("to"));
    Transition transition{.exitTime = node.Get("exit", 0.0f),
                          .conditions = {},
                          .hold = node.Get("hold", 0.0f),
                          .to = to,
                          .fade = node.Get("fade", 0.0f)};
    for (const Node& state : OneOrMany(node["from"])) {
        from[RequireState(layer, state)] = true;
    }
    // Comes after "from" so that it wins. With the states Idle, Walk and Fall, no "from" and
    // "except: Fall", the result is true, true, false.
    for (const Node& state : OneOrMany(node["except"])) {
        from[RequireState(layer, state)] = false;
    }
    for (const Node& condition : OneOrMany(node["when"])) {
        transition.conditions.push_back(ReadCondition(condition));
    }
    return transition;
}

AnimatorController::Condition AnimatorController::ReadCondition(const Node& node) const {
    // The words are told apart by spaces alone, so "Speed>0" is one word and is looked up as a
    // parameter of that name.
    const std::vector<std::string> words = Split(node.Text(), ' ', true);
    // "Grounded" holds while the value is not 0, and "not Grounded" while it is 0, so both work
    // for numbers as well as for switches.
    if (words.size() == 1) return {RequireParameter(words[0], node), Test::NotEqual, 0};
    if (words.size() == 2 && words[0] == "not") return {RequireParameter(words[1], node), Test::Equal, 0};
    if (words.size() != 3) node.Fail("a condition is 'Name', 'not Name' or a comparison such as 'Name > 0'");
    return {RequireParameter(words[0], node), ReadTest(words[1], node), node.WithText(words[2]).As<float>()};
}

// Fails at the node that names the parameter, so the index it returns is never -1.
int AnimatorController::RequireParameter(std::string_view parameterName, const Node& where) const {
    const int parameter = FindParameter(NameToId(parameterName));
    if (parameter < 0) where.Fail(Format("there is no parameter '{0}'", parameterName));
    return parameter;
}

}  // namespace kinfolds::engine
