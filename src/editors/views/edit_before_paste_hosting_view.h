// The view that carries either editor's root view as a panel's content. Before a key reaches the
// focused control it gets the host's key rule (editors/hosting_view_keys.h): Escape cancels the run,
// the editing chords go to the focused control, Return to the default button.
#pragma once

#include <QWidget>

#include "editors/hosting_view_keys.h"
#include "viewkit/qt_key_events.h"

namespace corvane {

class EditBeforePasteHostingView : public QWidget, private HostingViewResponder {
    Q_OBJECT
  public:
    // Takes ownership of `rootView`.
    explicit EditBeforePasteHostingView(QWidget* rootView, KeyCodeAtPosition atPosition = {},
                                        QWidget* parent = nullptr);
    ~EditBeforePasteHostingView() override;

    QWidget* rootView() const { return rootView_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool baseKeyEquivalent(const KeyEvent& event) override;
    void stopModal(int code) override;
    void orderOutWindow() override;
    bool sendEditingAction(EditingAction action) override;

    QWidget* rootView_;
    KeyCodeAtPosition atPosition_;
};

}  // namespace corvane
