/*
 * Keeps a note of the last frontmost other application and, when its focused element takes text,
 * that element, and reads the frontmost application's selected text. Tracking prefers the
 * workspace's activation notices: each one takes a note at once and schedules one more after
 * kInterval. Only when no observer can be added does a repeating timer poll instead. A selection
 * is read from the focused element and then its ancestors, nearest first. It is read on the
 * calling thread, or on the selection queue with the answer posted back to the main loop.
 */
#include "paste/focus_tracker.h"

#include <algorithm>

namespace corvane {

namespace {

template <typename T>
const T* valueAs(const std::optional<AccessibilityValue>& value) {
    // Null when the attribute is absent or holds another alternative than T.
    return value ? std::get_if<T>(&*value) : nullptr;
}

}  // namespace

void FocusTracker::startFocusTracking() {
    // The note is taken first, then any earlier observer, timer or pending note is removed, so a
    // second start leaves only one of each.
    captureFocusedElement(false);
    stopFocusTracking();
    auto alive = liveness_.weak();
    // Following the activations keeps Corvane asleep while nothing happens.
    activationToken_ = workspace_.addActivationObserver([this, alive](std::int32_t) {
        if (alive.expired()) return;
        captureFocusedElement(false);
        // Cancelling the pending note means a burst of activations ends with a single settle note
        // kInterval after the last one.
        if (settledNote_) settledNote_->cancel();
        settledNote_ = loop_.postAfter(kInterval, [this, alive] {
            if (!alive.expired()) captureFocusedElement(false);
        });
    });
    // A token of 0 means no observer was added; only then does the repeating timer run.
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
        // Without trust only the application is noted, and the element is cleared, so a stale
        // element never pairs with a different application.
        lastFocusedApp_ = front;
        lastFocusedElement_.reset();
        return;
    }
    const auto application = accessibility_.applicationElement(front->processIdentifier);
    const auto focused =
        accessibility_.copyAttributeValue(application, AccessibilityAttribute::focusedElement);
    // The focused element must belong to the front process and take text before both parts of the
    // note are replaced together.
    if (const auto* element = valueAs<AccessibilityElement>(focused);
        element && element->processIdentifier == front->processIdentifier &&
        isEditableTextElement(*element)) {
        lastFocusedApp_ = front;
        lastFocusedElement_ = *element;
        return;
    }
    // With false, the old note survives even when it names another application than the one now in
    // front.
    if (clearWhenNotEditable) {
        lastFocusedApp_.reset();
        lastFocusedElement_.reset();
    }
}

bool FocusTracker::isEditableTextElement(const AccessibilityElement& element) {
    const auto editable = accessibility_.copyAttributeValue(element, AccessibilityAttribute::editable);
    // Any non-zero number counts as editable; a missing or non-number flag falls through to the
    // role test.
    if (const auto* number = valueAs<double>(editable); number && *number != 0) return true;
    const auto role = accessibility_.copyAttributeValue(element, AccessibilityAttribute::role);
    if (const auto* text = valueAs<std::string>(role);
        text && std::find(kEditableRoles.begin(), kEditableRoles.end(), *text) != kEditableRoles.end())
        return true;
    // Last resort: any readable selected-text-range value marks the element as editable.
    return accessibility_.copyAttributeValue(element, AccessibilityAttribute::selectedTextRange).has_value();
}

std::optional<std::string> FocusTracker::selectedTextViaAccessibility() {
    auto selected = selectedText();
    if (!selected) return std::nullopt;
    return std::move(selected->text);
}

std::vector<AccessibilityElement> FocusTracker::selectionCandidates() {
    std::vector<AccessibilityElement> elements;
    auto front = workspace_.frontmostApplication();
    // Unlike the note, ignored system applications are not excluded here; only this process is.
    if (!front || front->processIdentifier == workspace_.currentProcessIdentifier()) return elements;
    const auto application = accessibility_.applicationElement(front->processIdentifier);
    const auto focused =
        accessibility_.copyAttributeValue(application, AccessibilityAttribute::focusedElement);
    const auto* first = valueAs<AccessibilityElement>(focused);
    if (!first) return elements;
    elements.push_back(*first);
    // At most kSelectionSearchDepth elements are collected: the focused one plus nine ancestors.
    // The walk stops earlier at the first parent that is no element.
    while (static_cast<int>(elements.size()) < kSelectionSearchDepth) {
        const auto parent =
            accessibility_.copyAttributeValue(elements.back(), AccessibilityAttribute::parent);
        const auto* next = valueAs<AccessibilityElement>(parent);
        if (!next) break;
        elements.push_back(*next);
    }
    return elements;
}

std::optional<SelectedText> FocusTracker::firstSelection(Accessibility& accessibility,
                                                         const std::vector<AccessibilityElement>& elements) {
    // Empty selections are skipped, so an ancestor's selection is found when the focused element
    // has an empty one.
    for (const auto& element : elements)
        if (auto selected = accessibility.readSelectedText(element); selected && !selected->text.empty())
            return selected;
    return std::nullopt;
}

std::optional<SelectedText> FocusTracker::selectedText() {
    return firstSelection(accessibility_, selectionCandidates());
}

void FocusTracker::readSelectedText(std::function<void(std::optional<SelectedText>)> then) {
    auto elements = selectionCandidates();
    // With no candidates or no queue, `then` runs synchronously, before this call returns.
    if (elements.empty() || !selectionQueue_) return then(firstSelection(accessibility_, elements));
    // Only the port goes to the queue, which it outlives; the answer comes back while this tracker lives.
    selectionQueue_->async([accessibility = &accessibility_, loop = &loop_, alive = liveness_.weak(),
                            elements = std::move(elements), then = std::move(then)]() mutable {
        auto selected = firstSelection(*accessibility, elements);
        loop->post([alive, selected = std::move(selected), then = std::move(then)]() mutable {
            if (!alive.expired()) then(std::move(selected));
        });
    });
}

}  // namespace corvane
