/*
 * Turns a failed start, collect or cancel of a loop into a localised sentence. The three public
 * functions differ only in the list they hand to one shared template, which uses the error's value
 * as a position in that list. The sentence found there goes to the localiser as a text id, along
 * with the loop's name for %U0 and the name of its state for %U1. Both are passed for every error,
 * also where the sentence has no place for them.
 */
#include "ui/screens/battle/results/loop_error_texts.h"

#include "base/enum_names.h"
#include "foundation/localization/localization_service.h"

namespace kinfolds::ui {

using loops::ISecondaryLoopsService;
using loops::SecondaryLoopState;

namespace {

// Each list is in the order of its errors' values. The English sentences are also their text ids.
constexpr std::array kStartErrors{
    "Cannot start operation. Not enough heroes.",
    "Cannot start operation. Too many heroes.",
    "Cannot start operation. Selected hero already in use.",
    "Cannot start operation. Not enough currency.",
    "Cannot start operation. It is not available.",
    "Cannot start operation. Not correct amount of heroes.",
    "Cannot start operation. Loop already active.",
    "Cannot start operation. Loop %U0 is not in the right state to be started (current state is %U1).",
};
constexpr std::array kCollectErrors{
    "Cannot collect reward. Wrong wave interval.",
    "Cannot collect reward. Wrong end timestamp.",
    "Cannot collect reward. Loop is not active.",
    "Cannot collect reward. Loop %U0 not found.",
    "Cannot collect reward. Loop %U0 is not in the right state to collect rewards (current state is %U1).",
};
constexpr std::array kCancelErrors{
    "Cannot cancel the loop. Loop %U0 is not active.",
    "Cannot cancel the loop. Loop %U0 not found.",
    "Cannot cancel the loop. Loop %U0 is not in the right state to be canceled (current state is %U1).",
};

template <class Error>
std::string ErrorText(std::span<const char* const> texts, Error error, const std::string& loopName,
                      SecondaryLoopState state) {
    // Collect error 3, for example, picks "Loop %U0 not found.", while 5 is past the end of that
    // five-entry list and takes the fallback text. A negative value becomes a huge size_t here and
    // ends in the fallback as well, so the lists are never read out of bounds.
    const auto index = static_cast<std::size_t>(error);
    return foundation::Localise(index < texts.size() ? texts[index] : "Unknwon error!", {loopName, EnumName(state)});
}

}  // namespace

std::string StartErrorText(ISecondaryLoopsService::StartLoopError error, const std::string& loopName,
                           SecondaryLoopState state) {
    return ErrorText(kStartErrors, error, loopName, state);
}

std::string CollectErrorText(ISecondaryLoopsService::CollectRewardError error, const std::string& loopName,
                             SecondaryLoopState state) {
    return ErrorText(kCollectErrors, error, loopName, state);
}

std::string CancelErrorText(ISecondaryLoopsService::CancelLoopError error, const std::string& loopName,
                            SecondaryLoopState state) {
    return ErrorText(kCancelErrors, error, loopName, state);
}

}  // namespace kinfolds::ui
