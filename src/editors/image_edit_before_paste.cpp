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
#include "texts/catalogue.h"

namespace corvane {

namespace {

struct Decoded {
    QImage image;
    // The image's size when it is past the limits (then `image` is null: it was never decoded).
    std::optional<std::pair<std::int64_t, std::int64_t>> oversized;
};

// Decodes the clip's image, looking at the size its header gives before any pixel is allocated.
Decoded decode(const Bytes& data) {
    Decoded decoded;
    if (data.empty()) return decoded;
    ImageLimits::allowImageReading();
    QByteArray raw = QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()),
                                             static_cast<qsizetype>(data.size()));
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize announced = reader.size();
    if (announced.isValid() && !ImageEditLimits::fits(announced.width(), announced.height())) {
        decoded.oversized = std::pair{std::int64_t(announced.width()), std::int64_t(announced.height())};
        return decoded;
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) return decoded;
    if (!ImageEditLimits::fits(image.width(), image.height())) {
        decoded.oversized = std::pair{std::int64_t(image.width()), std::int64_t(image.height())};
        return decoded;
    }
    decoded.image = std::move(image);
    return decoded;
}

}  // namespace

std::optional<Bytes> ImageEditBeforePaste::presentImageEditBeforePaste(const Bytes& clipData) {
    Decoded decoded = decode(clipData);
    if (decoded.image.isNull()) {
        AlertRequest alert;
        alert.style = AlertStyle::warning;
        alert.messageText = texts::imageEditorAlertUnreadableTitle();
        alert.informativeText = decoded.oversized
                                    ? texts::imageEditorAlertTooLargeFormat(
                                          decoded.oversized->first, decoded.oversized->second,
                                          ImageEditLimits::maxSide, ImageEditLimits::maxMegapixels)
                                    : texts::imageEditorAlertUnreadableMessage();
        alert.buttons = {texts::actionOk()};
        ports_.alerts.runModal(alert);
        return std::nullopt;
    }

    ports_.application.activateIgnoringOtherApps();
    std::shared_ptr<ModalPanel> panel = ports_.panels.makePanel(kPanelWidth, kPanelHeight);
    auto state = std::make_shared<ImageEditBeforePasteState>(std::move(decoded.image), ports_.defaults);
    const std::weak_ptr<ModalPanel> weak = panel;
    // Paste and Copy render and encode before the run ends: a failure keeps the panel open with every
    // choice as it was, and the data that ends the run is the data that is pasted or copied. A large
    // picture takes seconds, so that work runs on the render queue while the editor shows that it works
    // and keeps handling events; only its result comes back to the main loop.
    auto produced = std::make_shared<std::optional<Bytes>>();
    // Whether this run is still going: a result that comes after Cancel ended it is dropped.
    auto running = std::make_shared<bool>(true);
    const std::weak_ptr<ImageEditBeforePasteState> weakState = state;
    EditorViews& views = ports_.views;
    SerialQueue& queue = ports_.renderQueue;
    MainLoop& loop = ports_.loop;
    const auto finishWith = [weak, weakState, produced, running, &views, &queue, &loop](int code) {
        return [weak, weakState, produced, running, &views, &queue, &loop, code] {
            auto strong = weakState.lock();
            if (!strong || strong->isWorking()) return;
            strong->setWorking(true);
            // Copies for the worker: the source is never changed, and the choices are those of now.
            QImage source = strong->sourceImage();
            ImageEditOptions options = strong->options();
            queue.async([weak, weakState, produced, running, &views, &loop, code, source = std::move(source),
                         options] {
                const ImageRenderResult rendered = renderEditedImage(source, options);
                auto data = std::make_shared<std::optional<Bytes>>(rendered.ok() ? pngData(rendered.image)
                                                                                 : std::nullopt);
                loop.post([weak, weakState, produced, running, &views, code, data] {
                    auto state = weakState.lock();
                    auto shown = weak.lock();
                    if (!state || !*running || !shown || !shown->isVisible()) return;
                    state->setWorking(false);
                    if (!*data) {
                        views.beep();
                        return;
                    }
                    *produced = std::move(*data);
                    stopEditPanel(weak, code);
                });
            });
        };
    };
    ImageEditorActions actions{finishWith(EditPanelResponse::paste), finishWith(EditPanelResponse::copy),
                               [weak] { stopEditPanel(weak, EditPanelResponse::cancel); }};
    ports_.views.installImageEditor(*panel, state, std::move(actions), {GridColumn{}, GridColumn{}});
    const int response = runEditPanelModally(panel, ports_.monitors, ports_.loop);
    *running = false;
    if ((response != EditPanelResponse::paste && response != EditPanelResponse::copy) || !*produced)
        return std::nullopt;
    state->savePreferences();
    if (response == EditPanelResponse::copy) {
        if (copyEditedImage_) copyEditedImage_(**produced);
        return std::nullopt;
    }
    return std::move(*produced);
}

}  // namespace corvane
