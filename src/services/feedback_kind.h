// What a feedback message is: general feedback or a feature request, with its wire value and the keys
// of the texts the feedback page shows for it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

enum class CorvaneFeedbackKind { feedback, featureRequest };

inline constexpr std::array<CorvaneFeedbackKind, 2> kAllFeedbackKinds = {CorvaneFeedbackKind::feedback,
                                                                         CorvaneFeedbackKind::featureRequest};

// "feedback" and "feature_request", as sent.
std::string_view rawValue(CorvaneFeedbackKind kind);
// None for any other text.
std::optional<CorvaneFeedbackKind> feedbackKindFromRawValue(std::string_view raw);

// The segment's title and the prompt under the picker, in the user's language.
const std::string& feedbackKindTitle(CorvaneFeedbackKind kind);
const std::string& feedbackKindPrompt(CorvaneFeedbackKind kind);

}  // namespace corvane
