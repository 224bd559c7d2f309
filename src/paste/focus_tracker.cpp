#include "paste/focus_tracker.h"

#include <algorithm>

namespace corvane {

namespace {

template <typename T>
const T* valueAs(const std::optional<AccessibilityValue>& value) {
    return value ? std::get_if<T>(&*value) : nullptr;
}

}  // namespace

void FocusTracker::startFocusTracking() {
    captureFocusedElement(false);
    stopFocusTracking();
    auto alive = liveness_.weak();
    // Following the activations keeps Corvane asleep while nothing happens.
    activationToken_ = workspace_.addActivationObserver([this, alive](std::int32_t) {
        if (alive.expired()) return;
        captureFocusedElement(false);
        if (settledNote_) settledNote_->cancel();
        settledNote_ = loop_.postAfter(kInterval, [this, alive] {
            if (!alive.expired()) captureFocusedElement(false);
        });
    });
    if (activationToken_ != 0) return;
    focusTrackerTimer_ = loop_.scheduleRepeating(kInterval, [this, alive] {
        if (!alive.expired()) captureFocusedElement(false);
    });
}

void FocusTracker::stopFocusTracking() {
    if (focusTrackerTimer_) focusTrackerTimer_->invalidate();
    if (activationToken_ != 0) workspace_.removeActivationObserver(activationToken_);
    activationToken_ = 0;
    if (settledNote_) settledNote_->cancel();
    settledNote_.reset();
}

bool FocusTracker::isIgnored(const RunningApplication& app) {
    if (app.bundleIdentifier && std::find(kIgnoredBundleIdentifiers.begin(), kIgnoredBundleIdentifiers.end(),
                                          *app.bundleIdentifier) != kIgnoredBundleIdentifiers.end())
        return true;
    // The desktop's own panels and docks play the part the system surfaces above play elsewhere.
    return accessibility_.isDesktopComponent(app);
}

void FocusTracker::captureFocusedElement(bool clearWhenNotEditable) {
    auto front = workspace_.frontmostApplication();
    // Our own windows in front keep the note of the application that was in front before them.
    if (!front || front->processIdentifier == workspace_.currentProcessIdentifier() || isIgnored(*front))
        return;
    if (!accessibility_.isProcessTrusted()) {
        lastFocusedApp_ = front;
        lastFocusedElement_.reset();
        return;
    }
    const auto application = accessibility_.applicationElement(front->processIdentifier);
    const auto focused =
        accessibility_.copyAttributeValue(application, AccessibilityAttribute::focusedElement);
    if (const auto* element = valueAs<AccessibilityElement>(focused);
        element && element->processIdentifier == front->processIdentifier &&
        isEditableTextElement(*element)) {
        lastFocusedApp_ = front;
        lastFocusedElement_ = *element;
        return;
    }
    if (clearWhenNotEditable) {
        lastFocusedApp_.reset();
        lastFocusedElement_.reset();
    }
}

bool FocusTracker::isEditableTextElement(const AccessibilityElement& element) {
    const auto editable = accessibility_.copyAttributeValue(element, AccessibilityAttribute::editable);
    if (const auto* number = valueAs<double>(editable); number && *number != 0) return true;
    const auto role = accessibility_.copyAttributeValue(element, AccessibilityAttribute::role);
    if (const auto* text = valueAs<std::string>(role);
        text && std::find(kEditableRoles.begin(), kEditableRoles.end(), *text) != kEditableRoles.end())
        return true;
    return accessibility_.copyAttributeValue(element, AccessibilityAttribute::selectedTextRange).has_value();
}

std::optional<std::string> FocusTracker::selectedTextViaAccessibility() {
    auto selected = selectedText();
    if (!selected) return std::nullopt;
    return std::move(selected->text);
}

std::optional<SelectedText> FocusTracker::selectedText() {
    auto front = workspace_.frontmostApplication();
    if (!front || front->processIdentifier == workspace_.currentProcessIdentifier()) return std::nullopt;
    const auto application = accessibility_.applicationElement(front->processIdentifier);
    const auto focused =
        accessibility_.copyAttributeValue(application, AccessibilityAttribute::focusedElement);
    const auto* first = valueAs<AccessibilityElement>(focused);
    if (!first) return std::nullopt;
    AccessibilityElement element = *first;
    for (int examined = 1;; ++examined) {
        const auto selected =
            accessibility_.copyAttributeValue(element, AccessibilityAttribute::selectedText);
        if (const auto* text = valueAs<std::string>(selected); text && !text->empty())
            return SelectedText{*text, accessibility_.selectedTextSource(element)};
        if (const auto* attributed = valueAs<AttributedText>(selected);
            attributed && !attributed->string.empty())
            return SelectedText{attributed->string, accessibility_.selectedTextSource(element)};
        if (examined == kSelectionSearchDepth) return std::nullopt;
        const auto parent = accessibility_.copyAttributeValue(element, AccessibilityAttribute::parent);
        const auto* next = valueAs<AccessibilityElement>(parent);
        if (!next) return std::nullopt;
        element = *next;
    }
}

}  // namespace corvane
