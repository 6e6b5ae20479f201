#pragma once

#include <string>

#include "engine/ui/controls/selectable.h"

namespace kinfolds::engine {

class Text;

// A field that the player types into while it is selected. What is typed is drawn with markup off. Editing ends with
// the Return key, a press elsewhere, or the field being hidden. Ctrl+A selects the whole text.
class InputField : public Selectable {
public:
    enum class ContentType { Standard, Integer, Decimal };

    static void Describe(Fields<InputField>& fields);

    InputField() { m_pressedScale = 1; }

    const std::string& GetText() const { return m_text; }
    void SetText(std::string text) { Set(std::move(text), true); }
    void SetTextWithoutNotify(std::string text) { Set(std::move(text), false); }

    bool IsFocused() const { return m_isFocused; }
    void Focus();

    void OnSelect() override;
    void OnDeselect() override;
    void OnUpdateSelected() override;
    void OnSubmit() override;

    // How many characters can be typed; 0 is no limit.
    int characterLimit = 0;
    ContentType contentType = ContentType::Standard;
    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;

protected:
    void OnEnable() override { ShowText(); }

private:
    void Set(std::string text, bool notify);
    void EditSelection();
    void Type(std::string_view typed);
    void Replace(std::size_t from, std::size_t to, std::string_view with);
    bool Accepts(std::string_view character) const;
    void ShowText();

    Ref<Text> m_label;
    Ref<SceneObject> m_placeholder;
    std::string m_text;
    std::size_t m_caret = 0;
    double m_caretMovedAt = 0;
    bool m_isFocused = false;
    bool m_allSelected = false;
};

}  // namespace kinfolds::engine
