/*
 * Works a template file out into a tree of object plans. PlanReader loads a document, fills in its
 * parameters and, where an object uses another template, reads that file first and applies the
 * object's own keys on top. Repeats and overrides are worked out in the same pass, so the finished
 * plan holds plain settings, components and children. The stack of files and the chain of uses
 * follow the recursion and must be left as they were found.
 */
#include "engine/assets/object_plan.h"

#include <optional>
#include <ranges>

#include "base/collections.h"
#include "base/format.h"
#include "base/text.h"
#include "engine/assets/fields.h"
#include "engine/assets/theme.h"
#include "engine/assets/use_chain.h"

namespace kinfolds::engine {
namespace {

// Parameters go in one after another in their map's order, so text put in by one can itself hold a
// later one. Lists, maps and nulls cannot be spelt out and are passed over.
std::string FillText(std::string text, const Node& parameters) {
    for (const auto& [name, value] : parameters.Entries()) {
        if (text.find('$') != std::string::npos && value.IsScalar()) text = ReplaceAll(text, "$" + name, value.Text());
    }
    return text;
}

// A text with parameters in it counts as written where the first parameter put in was given, since a mistake in
// what it names is most likely there: "Figures/$model.model" at the template that gave the model.
Node FilledText(const Node& node, const Node& parameters) {
    std::string text = node.Text();
    std::optional<Node> origin;
    for (const auto& [name, value] : parameters.Entries()) {
        if (text.find('$') == std::string::npos || !value.IsScalar()) continue;
        std::string filled = ReplaceAll(text, "$" + name, value.Text());
        // Only a parameter that really changed the text counts as its origin, and later ones do
        // not take its place.
        if (filled != text && !origin) origin = value;
        text = std::move(filled);
    }
    return origin.value_or(node).WithText(std::move(text));
}

}  // namespace

Node FillParameters(const Node& node, const Node& parameters) {
    if (node.IsScalar()) {
        if (node.Text().find('$') == std::string::npos) return node;
        for (const auto& [name, value] : parameters.Entries()) {
            // Tried before any filling within the text, so that a list or map can be handed on
            // whole with its own lines. With size: [1, 2], "$size" becomes the list, while
            // "$size.png" goes on to FilledText and keeps its "$size".
            if (node.Text() == "$" + name) return value;
        }
        return FilledText(node, parameters);
    }
    if (node.IsList()) {
        std::vector<Node> items;
        for (const Node& item : node.Items()) {
            items.push_back(FillParameters(item, parameters));
        }
        return node.WithItems(std::move(items));
    }
    std::vector<Node::Entry> entries;
    for (const auto& [key, value] : node.Entries()) {
        entries.push_back({FillText(key, parameters), FillParameters(value, parameters)});
    }
    // A null must stay null here, since WithEntries would turn it into an empty map that tests as
    // present.
    return node.IsMap() ? node.WithEntries(std::move(entries)) : node;
}

namespace {

// The shallowest object below `plan` with the first name of the path, then the shallowest below that with the next.
ObjectPlan& FindBelow(ObjectPlan& plan, const std::string& path, const Node& origin) {
    ObjectPlan* current = &plan;
    for (const std::string& name : Split(path, '/')) {
        std::vector<ObjectPlan*> queue = {current};
        size_t at = 0;
        for (; at < queue.size() && (at == 0 || queue[at]->name != name); ++at) {
            for (ObjectPlan& child : queue[at]->children) {
                queue.push_back(&child);
            }
        }
        if (at == queue.size()) origin.Fail(Format("there is no object '{0}' to override", path));
        current = queue[at];
    }
    return *current;
}

class PlanReader {
public:
    ObjectPlan ReadFile(const std::string& address, const Node& arguments) {
        const Node document = Assets::Document(address);
        m_files.push_back(address);
        const Node defaults = document["params"];
        for (const auto& [name, value] : arguments.Entries()) {
            if (Contains(defaults.Entries() | std::views::transform(&Node::Entry::key), name)) continue;
            // Comes before the parameter error, so if it throws, that is the error told.
            m_uses.RefuseCycleFrom(address);
            value.Fail(Format("{0} has no parameter '{1}'", address, name));
        }
        // Both keys must go before Apply, which would take them for settings of the object.
        const Node body = document.Without("params").Without("partial");
        ObjectPlan plan =
            ReadObject(Path(address).stem(), defaults ? FillParameters(body, defaults.MergedWith(arguments)) : body);
        m_files.pop_back();
        return plan;
    }

private:
    ObjectPlan ReadObject(const std::string& name, const Node& node) {
        const Node used = node["use"];
        if (used && !Assets::Exists(used.Text())) used.Fail("there is no asset at " + used.Text());
        // Without a template the settings start as an empty map that still has the object's line,
        // so that errors have a place to name.
        ObjectPlan plan = used ? ReadUsed(used, node["with"]) : ObjectPlan{.settings = node.WithEntries({})};
        // Set before Apply, so that the object's own `name` key wins over its key among the
        // children, which in turn wins over the name from the used template.
        plan.name = name;
        // `with` is taken out only beside a `use`; otherwise it stays and lands among the
        // settings.
        Apply(plan, used ? node.Without("use").Without("with") : node.Without("use"));
        return plan;
    }

    ObjectPlan ReadUsed(const Node& used, const Node& arguments) {
        // m_files is never empty here, as objects are read only from within ReadFile. If reading
        // throws, Leave is skipped, which does no harm because the whole reader is dropped.
        m_uses.Follow(m_files.back(), used);
        ObjectPlan plan = ReadFile(used.Text(), arguments);
        m_uses.Leave();
        return plan;
    }

    // Works through the keys in the order written, which matters: an `override` finds only
    // children from the used template or from a `children` key above it.
    void Apply(ObjectPlan& plan, const Node& node) {
        for (const auto& [key, value] : node.Entries()) {
            if (key == "name") {
                plan.name = value.Text();
            } else if (key == "children") {
                AddChildren(plan, value);
            } else if (key == "override") {
                for (const auto& [path, changes] : value.Entries()) {
                    Apply(FindBelow(plan, path, changes), changes);
                }
            } else if (!key.empty() && key[0] >= 'A' && key[0] <= 'Z') {
                // A capital first letter is what tells a component from a setting.
                ApplyComponent(plan, key, value);
            } else {
                plan.settings = plan.settings.MergedWith(value.WithEntries({{key, value}}));
            }
        }
    }

    // The file's parameters are already filled in, so `repeat` may itself come from one. "Slot$n"
    // with repeat: 3 adds Slot1, Slot2 and Slot3, with $i running from 0 to 2. A count of 0 adds
    // none.
    void AddChildren(ObjectPlan& plan, const Node& children) {
        for (const auto& [key, child] : children.Entries()) {
            const Node repeat = child["repeat"];
            if (!repeat) plan.children.push_back(ReadObject(WithoutOrdinal(key), child));
            for (int i = 0; repeat && i < repeat.As<int>(); ++i) {
                const Node counters =
                    repeat.WithEntries({{"i", repeat.WithText(ToText(i))}, {"n", repeat.WithText(ToText(i + 1))}});
                plan.children.push_back(ReadObject(WithoutOrdinal(FillText(key, counters)),
                                                   FillParameters(child.Without("repeat"), counters)));
            }
        }
    }

    static void ApplyComponent(ObjectPlan& plan, const std::string& key, const Node& value) {
        const bool remove = value.IsScalar() && value.Text() == "remove";
        const Node replaces = remove ? Node() : value["replaces"];
        // With `replaces` the old component is looked up by that key, and further down the new key
        // takes over its place and its fields.
        const auto existing =
            std::ranges::find(plan.components, replaces ? replaces.Text() : key, &ObjectPlan::ComponentPlan::key);
        if (existing == plan.components.end()) {
            if (remove || replaces) value.Fail("there is no such component to remove or replace");
            plan.components.push_back({key, Theme::ApplyStyles(value)});
        } else if (remove) {
            plan.components.erase(existing);
        } else {
            *existing = {key, existing->fields.MergedWith(Theme::ApplyStyles(value.Without("replaces")))};
        }
    }

    std::vector<std::string> m_files;  // The file being read, after those that use it.
    UseChain m_uses{"templates"};
};

}  // namespace

ObjectPlan ObjectPlan::Read(const std::string& address) {
    return PlanReader().ReadFile(address, {});
}

}  // namespace kinfolds::engine
