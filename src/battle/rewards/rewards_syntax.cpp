/*
 * Reads reward text into a tree of RewardContext items by its form alone; whether a sku or table
 * exists is not asked here. The lexer cuts tokens off the front of the remaining text, and the
 * parser pulls them through Peek into a short queue, from which Take removes them. Take also
 * appends each token's text to one string, which gives the items their blank-free texts and error
 * messages the part already read. The token views point into the caller's text, so that text must
 * outlive them.
 */
#include "battle/rewards/rewards_syntax.h"

#include "base/format.h"

#include <algorithm>

namespace kinfolds::battle {
namespace {

constexpr std::string_view Digits = "0123456789";
constexpr std::string_view WordCharacters = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_";
constexpr std::string_view PunctuationMarks = "[];:(){}";

// Where the run of `characters` that starts at `from` ends.
std::size_t EndOfRun(std::string_view text, std::string_view characters, std::size_t from = 0) {
    // A run that reaches the end gives npos, which is brought down to the text's length so that
    // callers can use it as a length.
    return std::min(text.find_first_not_of(characters, from), text.size());
}

std::optional<RewardPack::Type> PackType(std::string_view letter) {
    if (letter == "A") {
        return RewardPack::Type::A;
    }
    if (letter == "P") {
        return RewardPack::Type::P;
    }
    return letter == "S" ? std::optional(RewardPack::Type::S) : std::nullopt;
}

}  // namespace

// At the end of the text it gives an End token with empty text, however often it is called.
KinfoldsRewardsLexer::Token KinfoldsRewardsLexer::Next() {
    SkipBlanksAndComments();
    if (m_rest.empty()) {
        return {};
    }
    const std::string_view word = m_rest.substr(0, EndOfRun(m_rest, WordCharacters));
    if (word.empty()) {
        const bool isMark = PunctuationMarks.find(m_rest.front()) != std::string_view::npos;
        return Take(isMark ? Kind::Punctuation : Kind::Invalid, 1);
    }
    // A word may start with a digit, so "2x" is an identifier and only a word of nothing but
    // digits is a number. The pack letters and "null" are keywords only as whole words: "Ab" is an
    // identifier.
    if (EndOfRun(word, Digits) < word.size()) {
        return Take(PackType(word) || word == "null" ? Kind::Keyword : Kind::Identifier, word.size());
    }
    if (m_rest.substr(word.size()).starts_with('.')) {
        // In "10.5" the word is "10" and the run of digits after the point ends at 4, so four
        // characters are taken. "10." is a Float too, while ".5" begins with an Invalid token.
        return Take(Kind::Float, EndOfRun(m_rest, Digits, word.size() + 1));
    }
    return Take(Kind::Int, word.size());
}

void KinfoldsRewardsLexer::SkipBlanksAndComments() {
    for (;;) {
        // Each turn drops blanks and then at most one comment, since more of either may follow.
        // The line break that ends a "//" comment is left for the next turn.
        m_rest.remove_prefix(EndOfRun(m_rest, " \t\r\n"));
        if (m_rest.starts_with("//")) {
            m_rest.remove_prefix(std::min(m_rest.find_first_of("\r\n"), m_rest.size()));
            continue;
        }
        const auto close = m_rest.starts_with("/*") ? m_rest.find("*/", 2) : std::string_view::npos;
        if (close == std::string_view::npos) {
            return;
        }
        m_rest.remove_prefix(close + 2);
    }
}

KinfoldsRewardsLexer::Token KinfoldsRewardsLexer::Take(Kind kind, std::size_t length) {
    const Token token{kind, m_rest.substr(0, length)};
    m_rest.remove_prefix(length);
    return token;
}

RewardContext KinfoldsRewardsParser::ParseReward(int depth) {
    RewardContext reward;
    // Remembers a place in the taken text, not a view, because that string grows while nested
    // items are read. "gold : {5:9} (0.5)" gives the body "gold" and the suffix ":{5:9}(0.5)".
    const std::size_t bodyStart = m_taken.size();
    ParseBody(reward, depth);
    reward.bodyText = m_taken.substr(bodyStart);

    const std::size_t suffixStart = m_taken.size();
    if (Accept(":")) {
        ParseAmount(reward);
    }
    if (Accept("(")) {
        ParseProbability(reward);
    }
    reward.suffixText = m_taken.substr(suffixStart);
    return reward;
}

void KinfoldsRewardsParser::ParseBody(RewardContext& reward, int depth) {
    if (Accept("null")) {
        reward.kind = RewardContext::Kind::Null;
    } else if (PackType(Peek().text)) {
        reward.kind = RewardContext::Kind::Pack;
        ParsePack(reward.pack, depth);
    } else if (Peek().kind != Kind::Identifier) {
        throw RewardsParserException(
            Format("Unable to parse reward \"{0}\" at '{1}', format doesn't match with any of the knwon reward types",
                   m_expression, Peek().text));
    } else if (Peek(1).text == ":" && Peek(2).kind == Kind::Identifier) {
        // Three tokens tell a reference from a currency with an amount: "packs:box" has an
        // identifier after the colon, while "gold:5" and "gold:{5:9}" do not.
        reward.kind = RewardContext::Kind::Definition;
        reward.tableName = Take();
        Expect(":");
        reward.sku = Take();
    } else {
        reward.kind = RewardContext::Kind::Currency;
        reward.sku = Take();
    }
}

void KinfoldsRewardsParser::ParsePack(RewardPackContext& pack, int depth) {
    // The outermost pack has depth 0, so 32 packs may lie in each other and the 33rd fails.
    if (depth >= MaxNesting) {
        Fail("fewer nested packs");
    }
    // ParseBody has already seen a pack letter here, so the optional has a value.
    pack.type = *PackType(Take());
    Expect("[");
    do {
        // Nothing between two separators is no item: "A[]" has none and "A[;gold;]" has one.
        if (Peek().text != ";" && Peek().text != "]") {
            pack.rewards.push_back(ParseReward(depth + 1));
        }
    } while (Accept(";"));
    Expect("]");
}

void KinfoldsRewardsParser::ParseAmount(RewardContext& reward) {
    // The colon is already taken. A range fills min and max and leaves amount empty, by which
    // RewardListener tells the two forms apart.
    if (!Accept("{")) {
        reward.amount = ExpectInt();
        return;
    }
    reward.min = ExpectInt();
    Expect(":");
    reward.max = ExpectInt();
    Expect("}");
}

void KinfoldsRewardsParser::ParseProbability(RewardContext& reward) {
    // Checks only that it is a number; its size is not limited here, so "(40)" passes.
    if (Peek().kind != Kind::Float && Peek().kind != Kind::Int) {
        Fail("a chance");
    }
    reward.probability = Take();
    Expect(")");
}

const KinfoldsRewardsLexer::Token& KinfoldsRewardsParser::Peek(std::size_t ahead) {
    while (m_lookahead.size() <= ahead) {
        m_lookahead.push_back(m_lexer.Next());
    }
    return m_lookahead[ahead];
}

std::string_view KinfoldsRewardsParser::Take() {
    // The view is copied before the pop, which destroys the token that Peek refers to; the
    // characters themselves belong to the expression.
    const std::string_view text = Peek().text;
    m_lookahead.pop_front();
    m_taken += text;
    return text;
}

bool KinfoldsRewardsParser::Accept(std::string_view text) {
    if (Peek().text != text) {
        return false;
    }
    Take();
    return true;
}

void KinfoldsRewardsParser::Expect(std::string_view text) {
    if (!Accept(text)) {
        Fail(Format("'{0}'", text));
    }
}

std::string_view KinfoldsRewardsParser::ExpectInt() {
    if (Peek().kind != Kind::Int) {
        Fail("a whole number");
    }
    return Take();
}

void KinfoldsRewardsParser::Fail(std::string_view expected) {
    // Only looks at the next token. "A[gold:]" reports that a whole number was expected after
    // "A[gold:" but ']' was found.
    const std::string found = Peek().kind == Kind::End ? "the end of the text" : Format("'{0}'", Peek().text);
    throw RewardsParserException(
        Format("[REWARDS] Syntax error in reward \"{0}\": expected {1} after \"{2}\" but found {3}.", m_expression,
               expected, m_taken, found));
}

}  // namespace kinfolds::battle
