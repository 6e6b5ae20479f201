/*
 * Looks colours and styles up in the theme document on every call, and flattens styles that build
 * on other styles into plain fields.
 */
#include "engine/assets/theme.h"

#include "base/format.h"
#include "engine/assets/fields.h"

namespace kinfolds::engine {
namespace {

Node Section(std::string_view name) {
    return Assets::Document("Assets/theme.yaml")[name];
}

}  // namespace

std::optional<Color> Theme::FindColor(const std::string& name) {
    // A name with '#' never reaches the theme, so no entry there can redefine it.
    const Node themed = name.starts_with('#') ? Node() : Section("colors")[name];
    return themed ? themed.As<Color>() : Color::TryParseHtml(name);
}

Color Theme::GetColor(const std::string& name) {
    return Node().WithText(name).As<Color>();
}

Node Theme::ApplyStyles(const Node& fields) {
    const Node names = fields["style"];
    Node styled;
    for (const Node& name : names.IsScalar() ? std::vector{names} : names.Items()) {
        const Node style = Section("styles")[name.Text()];
        if (!style) name.Fail(Format("unknown style '{0}'", name.Text()));
        // What is merged in later wins: with the styles [a, b], a field in both comes from b.
        styled = styled.MergedWith(ApplyStyles(style));
    }
    return styled.MergedWith(fields.Without("style"));
}

}  // namespace kinfolds::engine
