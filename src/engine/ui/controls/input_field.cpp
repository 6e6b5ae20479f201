/*
 * Edits a line of UTF-8 text from the keys and typed text of each update while the field is
 * focused. The caret is a byte offset that has to stay on the boundary of a character, which the
 * two stepping helpers see to. Keys and typing change the text through Replace, which raises
 * onValueChanged, while Set replaces it from code. Focus comes and goes through PointerRouter, and
 * losing it raises onEndEdit.
 */
#include "engine/ui/controls/input_field.h"

#include "base/frame_time.h"
#include "base/text.h"
#include "engine/assets/fields.h"
#include "engine/input/input.h"
#include "engine/ui/pointer/pointer_router.h"
#include "engine/ui/text/text.h"

namespace kinfolds::engine {
namespace {

constexpr double kBlinkPeriod = 1;

// The bytes of a UTF-8 character after its first have the form 10xxxxxx: in C3 A9 the second gives
// A9 & C0 = 80.
bool ContinuesCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

std::size_t NextCharacter(std::string_view text, std::size_t at) {
    if (at < text.size()) ++at;
    while (at < text.size() && ContinuesCharacter(text[at])) {
        ++at;
    }
    return at;
}

// Steps back over continuation bytes to the first byte of the character: in 61 C3 A9 the caret
// goes from 3 to 1. At 0 it stays.
std::size_t PreviousCharacter(std::string_view text, std::size_t at) {
    if (at > 0) --at;
    while (at > 0 && ContinuesCharacter(text[at])) {
        --at;
    }
    return at;
}

}  // namespace

void InputField::Describe(Fields<InputField>& fields) {
    fields.Base<Selectable>();
    fields.Required("label", &InputField::m_label);
    fields.Optional("placeholder", &InputField::m_placeholder);
    fields.Optional("text", &InputField::m_text);
    fields.Optional("characterLimit", &InputField::characterLimit);
    fields.Optional("contentType", &InputField::contentType);
    fields.Bindable("onValueChanged", &InputField::onValueChanged);
    fields.Bindable("onEndEdit", &InputField::onEndEdit);
}

// Text set from code does not pass through Accepts, so the character limit and content type do not
// apply to it. Setting an equal text leaves caret and selection alone.
void InputField::Set(std::string text, bool notify) {
    if (text == m_text) return;
    m_text = std::move(text);
    m_caret = m_text.size();
    m_allSelected = false;
    ShowText();
    if (notify) onValueChanged.InvokeGuarded(m_text);
}

void InputField::Focus() {
    PointerRouter::Select(&GetSceneObject());
}

void InputField::OnSelect() {
    // An unusable field can be selected without being focused; it then ignores keys and raises no
    // onEndEdit.
    m_isFocused = IsUsable();
    m_caret = m_text.size();
    m_allSelected = false;
    m_caretMovedAt = Time::UnscaledTime();
    ShowText();
}

void InputField::OnDeselect() {
    // Clearing the flag first makes onEndEdit follow once for each time the field had focus.
    if (!std::exchange(m_isFocused, false)) return;
    ShowText();
    onEndEdit.InvokeGuarded(m_text);
}

void InputField::OnSubmit() {
    PointerRouter::Select(nullptr);
}

void InputField::OnUpdateSelected() {
    if (!m_isFocused) return;
    // A field that becomes unusable during editing gives up the selection.
    if (!IsUsable()) return PointerRouter::Select(nullptr);
    const std::size_t caretBefore = m_caret;
    if (Input::KeyPressed(Key::SelectAll)) m_allSelected = !m_text.empty();
    if (m_allSelected) EditSelection();
    // At the start of the text both offsets are 0, so Replace does nothing and raises no event.
    if (Input::KeyPressed(Key::Backspace)) Replace(PreviousCharacter(m_text, m_caret), m_caret, {});
    if (Input::KeyPressed(Key::Delete)) Replace(m_caret, NextCharacter(m_text, m_caret), {});
    if (Input::KeyPressed(Key::Left)) m_caret = PreviousCharacter(m_text, m_caret);
    if (Input::KeyPressed(Key::Right)) m_caret = NextCharacter(m_text, m_caret);
    if (Input::KeyPressed(Key::Home)) m_caret = 0;
    if (Input::KeyPressed(Key::End)) m_caret = m_text.size();
    // Typing comes after the caret keys, so it goes in where they left the caret.
    Type(Input::TypedText());
    if (m_caret != caretBefore) m_caretMovedAt = Time::UnscaledTime();
    ShowText();
}

// While the whole text is selected, an erasing key or typing replaces all of it, and a key that moves the caret
// ends the selection at the side it moves towards. The keys then act as usual, which changes nothing more.
void InputField::EditSelection() {
    const bool erases = Input::KeyPressed(Key::Backspace) || Input::KeyPressed(Key::Delete);
    const bool types = !Input::TypedText().empty();
    const bool toStart = Input::KeyPressed(Key::Left) || Input::KeyPressed(Key::Home);
    const bool toEnd = Input::KeyPressed(Key::Right) || Input::KeyPressed(Key::End);
    if (!erases && !types && !toStart && !toEnd) return;
    m_allSelected = false;
    // Typing x over abc raises onValueChanged twice, with the empty text here and with x from
    // Type.
    if (erases || types) return Replace(0, m_text.size(), {});
    m_caret = toStart ? 0 : m_text.size();
}

// Characters go in one at a time, so that Accepts judges each against the text so far: 1.2.3 typed
// into an empty Decimal field leaves 1.23.
void InputField::Type(std::string_view typed) {
    for (std::size_t at = 0; at < typed.size(); at = NextCharacter(typed, at)) {
        const std::string_view character = typed.substr(at, NextCharacter(typed, at) - at);
        if (Accepts(character)) Replace(m_caret, m_caret, character);
    }
}

void InputField::Replace(std::size_t from, std::size_t to, std::string_view with) {
    if (from == to && with.empty()) return;
    m_text.replace(from, to - from, with);
    // The caret is placed before the event, so a listener that sets another text has the last word
    // on it.
    m_caret = from + with.size();
    onValueChanged.InvokeGuarded(m_text);
}

bool InputField::Accepts(std::string_view character) const {
    const char first = character.front();
    // Refuses control characters. Without the cast, bytes from 80 up would be negative where char
    // is signed, and non-ASCII characters would be refused too.
    if (static_cast<unsigned char>(first) < ' ') return false;
    if (characterLimit > 0 && Utf8Length(m_text) >= characterLimit) return false;
    if (contentType == ContentType::Standard) return true;
    // Nothing may go in front of a minus sign, which also rules out a second one: with -5 and the
    // caret at 0, a 3 is refused.
    if (m_caret == 0 && m_text.starts_with('-')) return false;
    if (first == '-') return m_caret == 0;
    if (first == '.') return contentType == ContentType::Decimal && !ContainsText(m_text, ".");
    return first >= '0' && first <= '9';
}

void InputField::ShowText() {
    // Counting from the last caret move keeps a moving caret lit: it shows for half a second, then
    // is dark for half a second.
    const bool caretIsLit = std::fmod(Time::UnscaledTime() - m_caretMovedAt, kBlinkPeriod) < kBlinkPeriod / 2;
    m_label->SetRichText(false);
    m_label->SetText(m_text);
    m_label->SetCaret(m_isFocused ? std::optional(m_caret) : std::nullopt, m_isFocused && caretIsLit);
    m_label->SetSelected(m_isFocused && m_allSelected);
    if (m_placeholder) m_placeholder->SetActive(m_text.empty() && !m_isFocused);
}

}  // namespace kinfolds::engine
