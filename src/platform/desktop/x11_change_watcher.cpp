/*
 * Registers a clipboard listener on the process-wide shared input watch, and removes it by its
 * token on destruction. onChange becomes the owner-change callback. A non-empty onCopyInputToOwner
 * is wrapped to drop the CopyInput argument; an empty one leaves copyInOwner unset.
 */
#include "platform/desktop/x11_change_watcher.h"

#include "platform/desktop/x11_input_watch.h"

namespace corvane {

X11ChangeWatcher::X11ChangeWatcher(std::function<void()> onChange, std::function<void()> onCopyInputToOwner)
    : watch_(X11InputWatch::shared()) {
    X11InputWatch::ClipboardListener listener;
    listener.ownerChanged = std::move(onChange);
    if (onCopyInputToOwner)
        listener.copyInOwner = [onCopy = std::move(onCopyInputToOwner)](X11InputWatch::CopyInput) {
            onCopy();
        };
    token_ = watch_->addClipboardListener(std::move(listener));
}

X11ChangeWatcher::~X11ChangeWatcher() {
    watch_->removeClipboardListener(token_);
}

bool X11ChangeWatcher::isRunning() const {
    return watch_->isRunning() && watch_->watchesClipboard();
}

bool X11ChangeWatcher::watchesCopyChords() const {
    return watch_->watchesRawInput();
}

}  // namespace corvane
