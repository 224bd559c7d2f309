/*
 * Gives each feedback kind its wire text, finds a kind from that text, and picks the catalogue
 * title and prompt for each kind.
 */
#include "services/feedback_kind.h"

#include "texts/catalogue.h"

namespace corvane {

std::string_view rawValue(CorvaneFeedbackKind kind) {
    switch (kind) {
        case CorvaneFeedbackKind::feedback:
            return "feedback";
        case CorvaneFeedbackKind::featureRequest:
            return "feature_request";
    }
    // Reached only for a value outside the enum, which is then sent as general feedback.
    return "feedback";
}

std::optional<CorvaneFeedbackKind> feedbackKindFromRawValue(std::string_view raw) {
    // The reverse lookup runs through rawValue over kAllFeedbackKinds, so a new kind is found only
    // after it is added to both.
    for (CorvaneFeedbackKind kind : kAllFeedbackKinds) {
        if (rawValue(kind) == raw) return kind;
    }
    return std::nullopt;
}

const std::string& feedbackKindTitle(CorvaneFeedbackKind kind) {
    // Any kind other than featureRequest gets the general feedback texts.
    return kind == CorvaneFeedbackKind::featureRequest ? texts::feedbackKindFeatureRequest()
                                                       : texts::feedbackKindFeedback();
}

const std::string& feedbackKindPrompt(CorvaneFeedbackKind kind) {
    return kind == CorvaneFeedbackKind::featureRequest ? texts::feedbackPromptFeatureRequest()
                                                       : texts::feedbackPromptFeedback();
}

}  // namespace corvane
