#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/text/text.h"

namespace kinfolds::foundation {
class ILocaliser;
class LogChannel;
}  // namespace kinfolds::foundation

namespace kinfolds::ui {

class QsTextManager;

// Puts the localised text of an id into the Text on its object: when it is enabled, and again when the language
// changes. Without an id it empties the text, unless a literal one was given with Set.
class QsText : public engine::Component {
public:
    enum class Case { Default, UpperCase, LowerCase, TitleCase };

    static void Describe(engine::Fields<QsText>& fields);

    // Start-up calls this once the localiser exists.
    static void Setup(std::shared_ptr<foundation::ILocaliser> localiser, foundation::LogChannel* logger = nullptr);
    static QsTextManager& Manager();
    // Cases the text as the current language does, leaving its tags in lower case.
    static std::string ApplyCase(Case textCase, const std::string& text);

    void Localise();
    void Localise(std::string tid, std::vector<std::string> params = {});
    void Set(std::string text);
    void Replace(std::vector<std::string> replacements);

    engine::Ref<engine::Text> TextComponent();
    std::string Text();
    void SetText(std::string text);

    // Changing these does not localise again.
    std::string Tid;
    Case CaseType = Case::Default;
    std::vector<std::string> Replacements;
    bool UseTid = true;

protected:
    void Awake() override { TextComponent(); }
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<engine::Text> m_textComponent;
};

// Knows every enabled QsText, so that a change of language reaches them all.
class QsTextManager : public Owner {
public:
    void Setup(std::shared_ptr<foundation::ILocaliser> localiser, foundation::LogChannel* logger);
    const std::shared_ptr<foundation::ILocaliser>& Localiser() const { return m_localiser; }
    void SetLocaliser(std::shared_ptr<foundation::ILocaliser> localiser);
    foundation::LogChannel& Logger();
    bool IsReadyToLocalise() const;

    void AddText(const engine::Ref<QsText>& text);
    void RemoveText(const engine::Ref<QsText>& text);
    void LocaliseText(const engine::Ref<QsText>& text) const;
    void LocaliseAllTexts();

private:
    // By instance id.
    std::map<int, engine::Ref<QsText>> m_texts;
    foundation::LogChannel* m_logger = nullptr;
    std::shared_ptr<foundation::ILocaliser> m_localiser;
};

// Pushes one text id into several texts.
class MultiQsText : public engine::Component {
public:
    static void Describe(engine::Fields<MultiQsText>& fields);

    // Each text keeps its own replacements here; only Replace hands the group's on.
    void Localise(std::string newTid, std::vector<std::string> newReplacements = {});
    void Set(const std::string& text);
    void Replace(std::vector<std::string> newReplacements);
    void Apply();

    std::string tid;
    std::vector<std::string> replacements;

protected:
    void OnEnable() override { Apply(); }

private:
    std::vector<engine::Ref<QsText>> m_textfields;
};

}  // namespace kinfolds::ui
