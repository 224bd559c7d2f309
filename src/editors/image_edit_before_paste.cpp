#include "editors/image_edit_before_paste.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <variant>

#include "editors/edit_panel_response.h"
#include "editors/edit_panel_run.h"
#include "editors/image_edit_limits.h"
#include "editors/image_output.h"
#include "editors/image_renderer.h"
#include "paste/edited_image_item.h"
#include "texts/catalogue.h"

namespace corvane {

namespace {

using Size = std::pair<std::int64_t, std::int64_t>;

QByteArray rawView(ByteView data) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()),
                                   static_cast<qsizetype>(data.size()));
}

// What the data's header says, read before any pixel: whether it is an image at all, and its size.
struct Announced {
    bool readable = false;
    QSize size;  // invalid when the format states none before decoding
};

Announced announce(ByteView data) {
    Announced announced;
    if (data.empty()) return announced;
    QByteArray raw = rawView(data);
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    announced.readable = reader.canRead();
    announced.size = reader.size();
    return announced;
}

struct Decoded {
    QImage image;
    QImage previewSource;  // the reduced copy previews are rendered from, for a large image
    // The image's size when it is past the limits (then `image` is null).
    std::optional<Size> oversized;
};

// Decodes the whole image and makes its reduced copy: the work of seconds on a large picture, done on
// the render queue.
Decoded decode(ByteView data) {
    Decoded decoded;
    QByteArray raw = rawView(data);
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage image;
    if (!reader.read(&image) || image.isNull()) return decoded;
    if (!ImageEditLimits::fits(image.width(), image.height())) {
        decoded.oversized = Size{image.width(), image.height()};
        return decoded;
    }
    decoded.previewSource = reducedPreviewSource(image);
    decoded.image = std::move(image);
    return decoded;
}

void alertCannotEdit(Alerts& alerts, const std::optional<Size>& oversized) {
    AlertRequest alert;
    alert.style = AlertStyle::warning;
    alert.messageText = texts::imageEditorAlertUnreadableTitle();
    alert.informativeText = oversized
                                ? texts::imageEditorAlertTooLargeFormat(
                                      oversized->first, oversized->second,
                                      ImageLimits::pixelCountInLimitUnit(oversized->first, oversized->second),
                                      ImageEditLimits::maxSide, ImageEditLimits::maxMegapixels)
                                : texts::imageEditorAlertUnreadableMessage();
    alert.buttons = {texts::actionOk()};
    alerts.runModal(alert);
}

}  // namespace

EditedImage ImageEditBeforePaste::presentImageEditBeforePaste(ByteView clipData) {
    // Only the header is read here: data that is no image, or an image past the limits, opens no editor.
    const Announced announced = announce(clipData);
    const QSize size = announced.size;
    if (!announced.readable) {
        alertCannotEdit(ports_.alerts, std::nullopt);
        return {};
    }
    if (size.isValid() && !ImageEditLimits::fits(size.width(), size.height())) {
        alertCannotEdit(ports_.alerts, Size{size.width(), size.height()});
        return {};
    }

    ports_.application.activateIgnoringOtherApps();
    std::shared_ptr<ModalPanel> panel = ports_.panels.makePanel(kPanelWidth, kPanelHeight);
    // The editor shows at once; the picture is decoded on the render queue meanwhile, and the editor
    // says that it works until the picture is there.
    auto state = std::make_shared<ImageEditBeforePasteState>(size, ports_.defaults);
    const std::weak_ptr<ModalPanel> weak = panel;
    // Paste renders and encodes before the run ends: a failure keeps the panel open with every choice as
    // it was, and the data that ends the run is the data that is pasted. A large picture takes seconds,
    // so that work runs on the render queue while the editor shows that it works and keeps handling
    // events; only its result comes back to the main loop.
    auto produced = std::make_shared<std::optional<Bytes>>();
    // Copy's picture, being made on the render queue once Copy has ended the run.
    auto copied = std::make_shared<std::shared_ptr<PendingPasteboardItem>>();
    // Whether this run is still going: a result that comes after Cancel ended it is dropped.
    auto running = std::make_shared<bool>(true);
    // Set when the picture turned out not to decode (holding its size when that was past the limits):
    // the run ends and the alert says why.
    auto unreadable = std::make_shared<std::optional<std::optional<Size>>>();
    const std::weak_ptr<ImageEditBeforePasteState> weakState = state;
    EditorViews& views = ports_.views;
    SerialQueue& queue = ports_.renderQueue;
    MainLoop& loop = ports_.loop;

    ImageLimits::allowImageReading();
    queue.async([weak, weakState, running, unreadable, &loop,
                 data = std::make_shared<Bytes>(clipData.begin(), clipData.end())] {
        auto decoded = std::make_shared<Decoded>(decode(*data));
        loop.post([weak, weakState, running, unreadable, decoded] {
            auto state = weakState.lock();
            if (!state || !*running) return;
            if (decoded->image.isNull()) {
                *unreadable = decoded->oversized;
                stopEditPanel(weak, EditPanelResponse::cancel);
                return;
            }
            state->setSource(std::move(decoded->image), std::move(decoded->previewSource));
        });
    });

    const auto paste = [weak, weakState, produced, running, &views, &queue, &loop] {
        auto strong = weakState.lock();
        if (!strong || strong->isLoading() || strong->isWorking()) return;
        strong->setWorking(true);
        // Copies for the worker: the source is never changed, and the choices are those of now.
        QImage source = strong->sourceImage();
        ImageEditOptions options = strong->options();
        queue.async([weak, weakState, produced, running, &views, &loop, source = std::move(source), options] {
            const ImageRenderResult rendered = renderEditedImage(source, options);
            auto data = std::make_shared<std::optional<Bytes>>(rendered.ok() ? pngData(rendered.image)
                                                                             : std::nullopt);
            loop.post([weak, weakState, produced, running, &views, data] {
                auto state = weakState.lock();
                auto shown = weak.lock();
                if (!state || !*running || !shown || !shown->isVisible()) return;
                state->setWorking(false);
                if (!*data) {
                    views.beep();
                    return;
                }
                *produced = std::move(*data);
                stopEditPanel(weak, EditPanelResponse::paste);
            });
        });
    };
    // Copy puts the picture on the clipboard as the editor closes, before it is made: a paste right
    // after gets the edited picture once it is encoded, never what the clipboard held before. Only a
    // choice that cannot be rendered at all is known before the render, and keeps the panel open.
    const auto copy = [weak, weakState, copied, &views, &queue] {
        auto strong = weakState.lock();
        if (!strong || strong->isLoading() || strong->isWorking()) return;
        const QImage& source = strong->sourceImage();
        if (std::holds_alternative<ImageRenderError>(
                planImageRender(source.width(), source.height(), strong->options()))) {
            views.beep();
            return;
        }
        auto item = std::make_shared<PendingPasteboardItem>(editedImageTypes());
        queue.async([item, source, options = strong->options()] {
            const ImageRenderResult rendered = renderEditedImage(source, options);
            auto data = rendered.ok() ? pngData(rendered.image) : std::nullopt;
            item->fulfil(data ? std::optional(editedImageItem(std::move(*data))) : std::nullopt);
        });
        *copied = std::move(item);
        stopEditPanel(weak, EditPanelResponse::copy);
    };
    ImageEditorActions actions{.onPaste = paste, .onCopy = copy, .onCancel = [weak] {
                                   stopEditPanel(weak, EditPanelResponse::cancel);
                               }};
    ports_.views.installImageEditor(*panel, state, std::move(actions), {GridColumn{}, GridColumn{}});
    const int response = runEditPanelModally(panel, ports_.monitors, ports_.loop);
    *running = false;
    if (*unreadable) {
        alertCannotEdit(ports_.alerts, **unreadable);
        return {};
    }
    if (response == EditPanelResponse::copy && *copied) {
        state->savePreferences();
        if (!copyEditedImage_) return {};
        copyEditedImage_(std::move(*copied));
        return {std::nullopt, true};
    }
    if (response != EditPanelResponse::paste || !*produced) return {};
    state->savePreferences();
    return {std::move(*produced), false};
}

}  // namespace corvane
