#pragma once

#include <string>
#include <vector>

#include "engine/ui/controls/selectable.h"

namespace kinfolds::engine {

class ScrollView;
class Text;

// A choice among texts. A tap opens the popup, a part of its template that holds a scroll view with one item button to
// copy; choosing an item or tapping beside the list closes it.
class Dropdown : public Selectable {
public:
    static void Describe(Fields<Dropdown>& fields);

    Dropdown() { m_pressedScale = 1; }

    const std::vector<std::string>& Options() const { return m_options; }
    void AddOptions(const std::vector<std::string>& options);
    void ClearOptions();

    // The index of the chosen option, or -1 for none. A larger one than there is chooses the last.
    int Value() const { return m_value; }
    void SetValue(int index) { Set(index, true); }
    void SetValueWithoutNotify(int index) { Set(index, false); }

    void Show();
    void Hide();

    void OnPointerClick(const PointerEvent&) override { OnSubmit(); }
    void OnSubmit() override;

    Event<int> onValueChanged;

protected:
    void OnEnable() override;

private:
    void Set(int index, bool notify);
    void ShowCaption();
    void AddItem(int index);
    void PlaceList();

    std::vector<std::string> m_options;
    int m_value = 0;
    Ref<Text> m_caption;
    Ref<SceneObject> m_popup;
    Ref<ScrollView> m_list;
    Ref<Button> m_itemTemplate;
    float m_maxListHeight = 640;
    std::vector<Ref<Button>> m_items;
};

}  // namespace kinfolds::engine
