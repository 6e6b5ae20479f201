/*
 * Parameter holders that share an empty base and take their strings, values and option lists by
 * value, to move them into fields. Nearly all are data alone. Logic sits in two places: a list
 * option derives its label from its value, and the separator remembers whether a colour was ever
 * set, which decides what its Color method returns.
 */
#pragma once

#include <algorithm>
#include <any>
#include <glm/vec4.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "base/format.h"

// Annotations that tell an editor how to show a field of a settings asset or a component. Each only
// holds its parameters; the game never reads them.
namespace kinfolds::foundation {

// It has no virtual functions, so a derived attribute can be neither recognized by dynamic_cast
// nor deleted through a pointer to this base.
struct PropertyAttribute {};

struct CommentAttribute : PropertyAttribute {
    explicit CommentAttribute(std::string text, float spaceAbove = 0)
        : m_text(std::move(text)), m_spaceAbove(spaceAbove) {}

    std::string m_text;
    float m_spaceAbove;
};

struct DisableInInspectorAttribute : PropertyAttribute {
    explicit DisableInInspectorAttribute(std::string conditionalSourceField = {}, bool hideInsteadOfDisable = false,
                                         bool reverseCondition = false)
        : ConditionalSourceField(std::move(conditionalSourceField)),
          HideInsteadOfDisable(hideInsteadOfDisable),
          ReverseCondition(reverseCondition) {}

    std::string ConditionalSourceField;
    bool HideInsteadOfDisable;
    bool ReverseCondition;
};

struct DisplayNameAttribute : PropertyAttribute {
    explicit DisplayNameAttribute(std::string name) : nameToDisplay(std::move(name)) {}

    std::string nameToDisplay;
};

struct HelpBoxAttribute : PropertyAttribute {
    enum class MessageType { None, Info, Warning, Error };

    explicit HelpBoxAttribute(std::string text = {}, MessageType type = MessageType::None)
        : message(std::move(text)), messageType(type) {}

    std::string message;
    MessageType messageType;
};

// The values run from 1 to 6, so a zero-initialized variable names no comparison. An enumerator
// inserted in the middle would renumber those after it.
enum class ComparisonType { Equals = 1, NotEqual, GreaterThan, SmallerThan, SmallerOrEqual, GreaterOrEqual };
enum class DisablingType { ReadOnly = 2, DontDraw };

struct HideIfAttribute : PropertyAttribute {
    // The enum types are written with their namespace because the struct has members of the same
    // names, which hide them here.
    HideIfAttribute(std::string comparedPropertyName, std::any comparedValue, foundation::ComparisonType comparisonType,
                    foundation::DisablingType disablingType = foundation::DisablingType::DontDraw)
        : ComparedPropertyName(std::move(comparedPropertyName)),
          ComparedValue(std::move(comparedValue)),
          ComparisonType(comparisonType),
          DisablingType(disablingType) {}

    // Constant members make the attribute copyable but not assignable, so its condition is fixed
    // once it is built.
    const std::string ComparedPropertyName;
    const std::any ComparedValue;
    const foundation::ComparisonType ComparisonType;
    const foundation::DisablingType DisablingType;
};

struct IndentAttribute : PropertyAttribute {
    enum class Mode { Absolute, Offset };

    explicit IndentAttribute(int levels = 0, Mode indentMode = Mode::Offset) : amount(levels), mode(indentMode) {}

    int amount;
    Mode mode;
};

// A drop-down of allowed values. Content and screen lists derive from it and fill the options.
struct ListAttribute : PropertyAttribute {
    // The one-argument constructors are implicit, so a list of options can be written as plain
    // values. A number keeps its own type in `Value`: 5 is held as an int and labelled "5".
    struct Option {
        Option(std::any value, std::string label) : Value(std::move(value)), Label(std::move(label)) {}
        Option(std::string value) : Value(value), Label(std::move(value)) {}
        // Turns a literal into a std::string first, so `Value` holds a std::string and not a
        // pointer, and an any_cast has to ask for that type.
        Option(const char* value) : Option(std::string(value)) {}
        template <class T>
            requires std::is_arithmetic_v<T>
        Option(T value) : Value(value), Label(Format("{0}", value)) {}

        // Must stay declared before `Label`: members are initialized in this order, and the string
        // constructor copies its argument here before moving it into the label.
        std::any Value;
        std::string Label;
    };

    explicit ListAttribute(std::vector<Option> options = {}) : Options(std::move(options)) {}
    ListAttribute(bool allowEmptyValue, std::vector<Option> options)
        : Options(std::move(options)), AllowEmptyValue(allowEmptyValue) {}

    std::vector<Option> Options;
    bool AllowEmptyValue = true;
};

struct MinMaxRangeAttribute : PropertyAttribute {
    MinMaxRangeAttribute(float min, float max) : Min(min), Max(max) {}

    float Min;
    float Max;
    // No constructor takes this, so a different precision has to be assigned afterwards.
    unsigned Precision = 2;
};

// A line between fields. Its channels read -1 until a colour has been set.
class SeparatorAttribute : public PropertyAttribute {
public:
    static constexpr const char* DEFAULT_TEXT = "";
    static constexpr float DEFAULT_THICKNESS = 1;
    static constexpr glm::vec4 DEFAULT_COLOR{0.7f, 0.7f, 0.7f, 1.0f};

    explicit SeparatorAttribute(std::string text = DEFAULT_TEXT) : Text(std::move(text)) {}

    // Until a colour is set this gives the default grey, while R, G and B still read the stored
    // -1.
    glm::vec4 Color() const { return m_colorInitialized ? m_color : DEFAULT_COLOR; }
    float R() const { return m_color.r; }
    float G() const { return m_color.g; }
    float B() const { return m_color.b; }
    // A single-channel setter passes the other two channels through SetColor, which raises an
    // unset -1 to 0. SetR(0.5) on a new separator therefore gives (0.5, 0, 0), not a change to the
    // default grey.
    void SetR(float value) { SetColor(value, G(), B()); }
    void SetG(float value) { SetColor(R(), value, B()); }
    void SetB(float value) { SetColor(R(), G(), value); }
    void SetColor(glm::vec4 color) { SetColor(color.r, color.g, color.b); }
    // Negative channels become 0, but there is no upper limit. Alpha keeps its stored 1, and the
    // vector overload drops the alpha it is given.
    void SetColor(float red, float green, float blue) {
        m_color = {std::max(red, 0.0f), std::max(green, 0.0f), std::max(blue, 0.0f), m_color.a};
        m_colorInitialized = true;
    }

    std::string Text;
    float Thickness = DEFAULT_THICKNESS;

private:
    bool m_colorInitialized = false;
    glm::vec4 m_color{-1, -1, -1, 1};
};

// Marks a field as required.
struct NotNullAttribute : PropertyAttribute {
    std::string CustomMessage;
};

}  // namespace kinfolds::foundation
