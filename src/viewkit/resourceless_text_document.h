// A text document that loads no resource: whatever the URL (file, relative, qrc, data, network), an
// image is a blank placeholder and every other resource (style sheets, ...) is empty. Qt's own loader
// opens the local files that foreign HTML names, and a FIFO there would stall the application,
// /dev/zero exhaust its memory.
#pragma once

#include <QTextDocument>

namespace corvane {

class ResourcelessTextDocument : public QTextDocument {
  public:
    using QTextDocument::QTextDocument;

  protected:
    // An image must not come back empty: for an image it cannot get, Qt's layout opens the named file
    // itself, past this loader. So images get a transparent pixel.
    QVariant loadResource(int type, const QUrl& name) override;
};

}  // namespace corvane
