/*
 * Turns condition text into condition objects and supplies the tools for reading their parameters.
 * A list is cut at each ';', the text before a piece's first ':' picks the class, and the new
 * object then reads the piece itself. The helpers fetch a parameter by its index, bring number
 * text into plain form and build error messages that quote the source text. Nothing is stored
 * between calls.
 */
#include "loops/conditions/trigger_conditions_factory.h"

#include "base/collections.h"
#include "base/text.h"
#include "content/framework/content_exceptions.h"
#include "loops/conditions/game_conditions.h"

namespace kinfolds::loops {

foundation::TriggerConditions TriggerConditionsFactory::ParseConditions(const std::string& text) {
    foundation::TriggerConditions conditions;
    for (const std::string& piece : Split(text, ';')) {
        // An exception from one piece leaves the loop, so a caller gets the complete list or
        // nothing.
        if (auto condition = CreateFromString(piece)) conditions.push_back(std::move(condition));
    }
    return conditions;
}

std::shared_ptr<foundation::TriggerCondition> TriggerConditionsFactory::CreateFromString(const std::string& text) {
    // Without a ':' the find gives npos and the whole text is the type name. The comparisons below
    // are exact, so a different case makes the type unknown.
    const std::string sku = text.substr(0, text.find(':'));
    std::shared_ptr<foundation::TriggerCondition> condition;
    if (sku == PlayerLevelCondition::Sku) condition = std::make_shared<PlayerLevelCondition>();
    if (sku == SecondaryLoopRankCondition::Sku) condition = std::make_shared<SecondaryLoopRankCondition>();
    if (sku == CampaignLoopStageCompletedCondition::Sku)
        condition = std::make_shared<CampaignLoopStageCompletedCondition>();
    // The condition receives the whole piece, type name included, not just its parameters.
    if (condition) condition->InitFromString(text);
    return condition;
}

std::string TriggerConditionsFactory::CreateErrorString(const std::string& message, const std::string& conditionSku,
                                                        const std::string& source) {
    return Format("Error while parsing Trigger Condition of type \"{0}\": {1}\nSource string: \"{2}\".", conditionSku,
                  message, source);
}

// Only builds the exception; the throw stays with GetValueOrThrowException. The index in the
// message counts from 0.
FormatException TriggerConditionsFactory::CreateWrongFormatException(const std::string& expectedType,
                                                                     const std::string& rawValue, int index,
                                                                     const std::string& conditionSku,
                                                                     const std::string& source) {
    return FormatException{CreateErrorString(
        Format("Wrong value format for param {0}. Expected a {1}, but got \"{2}\".", index, expectedType, rawValue),
        conditionSku, source)};
}

// The result refers into `tokens` and is valid only as long as that vector is unchanged.
const std::string& TriggerConditionsFactory::RequireToken(const Tokens& tokens, int index,
                                                          const std::string& conditionSku, const std::string& source) {
    if (HasIndex(tokens, index)) return tokens[index];
    // The index counts from 0 but the message names a count: a missing token 2 reads "at least 3".
    throw content::MissingContentException(
        CreateErrorString(Format("Insufficient parameters, expected at least {0}.", index + 1), conditionSku, source));
}

std::string TriggerConditionsFactory::PlainNumber(const std::string& raw) {
    std::string text = Trim(ReplaceAll(raw, "¤", ""));
    if (text.starts_with('(') && text.ends_with(')')) {
        // A text that passes both tests has at least two characters, so the size minus 2 cannot
        // wrap. "(1,200)" becomes "-1,200" here and loses its comma below.
        text = "-" + Trim(text.substr(1, text.size() - 2));
    } else if (text.ends_with('-') || text.ends_with('+')) {
        // Moves a trailing sign to the front: "5-" becomes "-5".
        text = text.back() + Trim(text.substr(0, text.size() - 1));
    }
    // Group separators may stand only in the whole part, after its first digit.
    const size_t start = std::min(text.find_first_of("0123456789"), text.size());
    // The max covers a text like ".5", whose point stands before its first digit: the whole part
    // is then empty. In "-1,200.5" the range is 1 to 6, which gives "-1200.5". A comma after the
    // point stays.
    const size_t end = std::max(start, std::min(text.find_first_of(".eE"), text.size()));
    return text.substr(0, start) + ReplaceAll(text.substr(start, end - start), ",", "") + text.substr(end);
}

std::optional<int> TriggerConditionsFactory::ParseInteger(const std::string& raw) {
    const std::optional<double> number = TryParse<double>(PlainNumber(raw));
    // Going through double lets "5.0" count as 5, while "2.5" differs from its int and gives no
    // value.
    if (!number || *number != ToInt(*number)) return std::nullopt;
    return ToInt(*number);
}

}  // namespace kinfolds::loops
