#pragma once

#include "battle/rewards/reward_pack.h"

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kinfolds::battle {

// Cuts a reward expression into tokens on demand, skipping blanks and comments. A character
// that starts no token is an `Invalid` token, which only matters if the parser gets that far.
class KinfoldsRewardsLexer {
public:
    enum class Kind { Keyword, Punctuation, Float, Int, Identifier, Invalid, End };

    struct Token {
        Kind kind = Kind::End;
        std::string_view text;
    };

    explicit KinfoldsRewardsLexer(std::string_view text) : m_rest(text) {}

    Token Next();

private:
    void SkipBlanksAndComments();
    Token Take(Kind kind, std::size_t length);

    std::string_view m_rest;
};

struct RewardContext;

// The syntax of "A[...]", "P[...]" or "S[...]".
struct RewardPackContext {
    RewardPack::Type type = RewardPack::Type::A;
    std::vector<RewardContext> rewards;
};

// The syntax of one item. The views point into the parsed text and are empty for what it leaves out.
struct RewardContext {
    enum class Kind { Currency, Definition, Pack, Null };

    Kind kind = Kind::Null;
    std::string_view tableName;
    std::string_view sku;
    RewardPackContext pack;
    std::string_view amount;
    std::string_view min;
    std::string_view max;
    std::string_view probability;
    // The item's tokens joined without blanks, before and from its amount and chance.
    std::string bodyText;
    std::string suffixText;
};

// A recursive-descent parser of one item and everything nested in it. Empty items are skipped;
// any other break of the grammar throws RewardsParserException.
class KinfoldsRewardsParser {
public:
    // Far beyond what content needs; it keeps a hostile text from exhausting the stack.
    static constexpr int MaxNesting = 32;

    explicit KinfoldsRewardsParser(std::string_view expression) : m_expression(expression), m_lexer(expression) {}

    RewardContext ParseReward(int depth = 0);

private:
    using Kind = KinfoldsRewardsLexer::Kind;
    using Token = KinfoldsRewardsLexer::Token;

    void ParseBody(RewardContext& reward, int depth);
    void ParsePack(RewardPackContext& pack, int depth);
    void ParseAmount(RewardContext& reward);
    void ParseProbability(RewardContext& reward);

    const Token& Peek(std::size_t ahead = 0);
    std::string_view Take();
    bool Accept(std::string_view text);
    void Expect(std::string_view text);
    std::string_view ExpectInt();
    [[noreturn]] void Fail(std::string_view expected);

    std::string_view m_expression;
    KinfoldsRewardsLexer m_lexer;
    std::deque<Token> m_lookahead;
    std::string m_taken;
};

}  // namespace kinfolds::battle
