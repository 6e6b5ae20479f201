/*
 * Keeps a list of texts with a chosen index and shows them through a caption and a popup of item
 * buttons. Set and ClearOptions change the index, and ShowCaption turns it into the caption's
 * text. Show builds one item per option each time the popup opens, and Hide closes the popup and
 * destroys them.
 */
#include "engine/ui/controls/dropdown.h"

#include "base/collections.h"
#include "engine/assets/fields.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/text/text.h"

namespace kinfolds::engine {

void Dropdown::Describe(Fields<Dropdown>& fields) {
    fields.Base<Selectable>();
    fields.Optional("options", &Dropdown::m_options);
    // Loaded without the clamp in Set; ShowCaption shows an empty text for an index out of range.
    fields.Optional("value", &Dropdown::m_value);
    fields.Required("caption", &Dropdown::m_caption);
    fields.Required("popup", &Dropdown::m_popup);
    fields.Required("list", &Dropdown::m_list);
    fields.Required("item", &Dropdown::m_itemTemplate);
    fields.Optional("maxListHeight", &Dropdown::m_maxListHeight);
    fields.Bindable("onValueChanged", &Dropdown::onValueChanged);
    fields.Operation("Hide", &Dropdown::Hide);
}

void Dropdown::AddOptions(const std::vector<std::string>& options) {
    m_options.insert(m_options.end(), options.begin(), options.end());
    // After ClearOptions the index is 0, so the first text added here becomes the choice without
    // raising onValueChanged.
    ShowCaption();
}

void Dropdown::ClearOptions() {
    m_options.clear();
    m_value = 0;
    ShowCaption();
}

void Dropdown::Set(int index, bool notify) {
    if (m_options.empty()) return;
    // With three options 7 becomes 2 and -5 becomes -1, which clears the caption but raises no
    // event.
    index = std::clamp(index, -1, Count(m_options) - 1);
    if (std::exchange(m_value, index) == index) return;
    ShowCaption();
    if (notify && index >= 0) onValueChanged.InvokeGuarded(index);
}

void Dropdown::OnEnable() {
    Hide();
    ShowCaption();
}

void Dropdown::ShowCaption() {
    m_caption->SetText(HasIndex(m_options, m_value) ? m_options[m_value] : "");
}

void Dropdown::OnSubmit() {
    if (IsUsable()) Show();
}

void Dropdown::Show() {
    // Showing an open popup again rebuilds its items instead of doubling them.
    Hide();
    if (m_options.empty()) return;
    for (int index = 0; index < Count(m_options); ++index) {
        AddItem(index);
    }
    m_popup->SetActive(true);
    PlaceList();
}

void Dropdown::Hide() {
    m_popup->SetActive(false);
    for (const Ref<Button>& item : std::exchange(m_items, {})) {
        item->SetObjectActive(false);
        Destroy(item->GetSceneObject());
    }
}

void Dropdown::AddItem(int index) {
    const Ref<Button> item = Instantiate(m_itemTemplate, m_itemTemplate->GetTransform().Parent());
    item->GetSceneObject().SetName("Item" + std::to_string(index));
    item->GetComponentInChildren<Text>(true)->SetText(m_options[index]);
    item->onClick.Add(this, [this, index] {
        // The popup closes before the value changes, so listeners of onValueChanged already find
        // it shut.
        Hide();
        SetValue(index);
    });
    item->SetObjectActive(true);
    m_items.push_back(item);
}

// Opens towards the side of the display with more room, scrolled to the current choice.
void Dropdown::PlaceList() {
    Canvas::UpdateAll();
    RectTransform& list = m_list->GetRectTransform();
    const bool opensDown = GetTransform().Position().y > 0;
    // Opening down, the list's top edge meets the popup's bottom edge; opening up, the reverse.
    list.SetAnchors({0, opensDown ? 0 : 1}, {1, opensDown ? 0 : 1});
    list.SetPivot({0.5f, opensDown ? 1 : 0});
    list.SetAnchoredPosition({0, 0});
    list.SetSize(Vertical, std::min(m_maxListHeight, m_list->content->Size().y));
    // Position 1 is the top, hence the reversal: choice 1 of five options gives 1 - 1/4 = 0.75.
    m_list->SetNormalizedPosition(
        Vertical, 1 - InverseLerp(0, static_cast<float>(m_options.size() - 1), static_cast<float>(m_value)));
}

}  // namespace kinfolds::engine
