#include "editors/views/paste_editor_header.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "editors/views/view_style.h"
#include "viewkit/qt_image.h"

namespace corvane {

PasteEditorHeader::PasteEditorHeader(const std::string& assetName, const std::string& title,
                                     const std::string& description, QWidget* parent)
    : QWidget(parent),
      image_(new QLabel(this)),
      title_(new QLabel(QString::fromStdString(title), this)),
      description_(new QLabel(QString::fromStdString(description), this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    image_->setFixedSize(58, 58);
    image_->setAlignment(Qt::AlignCenter);
    ImageRef image;
    image.assetName = assetName;
    image_->setPixmap(pixmapForImage(image, QSize(58, 58), palette()));
    row->addWidget(image_, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    title_->setFont(systemFont(18, QFont::Bold));
    title_->setTextFormat(Qt::PlainText);
    description_->setFont(systemFont(13, QFont::Normal));
    description_->setTextFormat(Qt::PlainText);
    description_->setWordWrap(true);
    setSecondaryForeground(*description_);
    texts->addWidget(title_);
    texts->addWidget(description_);
    // The texts take the row's free width, so the description stays on one line while it fits; they
    // stand at the leading edge all the same.
    row->addLayout(texts, 1);
}

}  // namespace corvane
