// A small Qt program that owns the CLIPBOARD the way ordinary Qt applications do (QClipboard offers
// an image under every format Qt can write). Commands arrive one per line on standard input; each is
// answered on standard output once the copy is made:
//   image <width> <height> <seed>   copies a picture            -> "copied <n>"
//   noise <width> <height> <seed>   copies a picture of random pixels, slow to encode -> "copied <n>"
//   text <words…>                   copies the rest of the line -> "copied <n>", and "read <n>" each
//                                   time another program fetches that text
//   numbers <bytes>                 copies "12 12 12 …" of that length -> "copied <n>"
//   quit                            ends the program
#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QSocketNotifier>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

QImage picture(int width, int height, int seed) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb((x + seed * 40) % 256, (y + seed * 70) % 256, (x ^ y) % 256);
    }
    QPainter painter(&image);
    painter.fillRect(seed * 50, seed * 30, 400, 300, QColor(seed * 37 % 256, 20, 200));
    return image;
}

// Pixels no encoder can shrink: PNG takes a Qt program seconds of CPU for a 4K one.
QImage noise(int width, int height, int seed) {
    QImage image(width, height, QImage::Format_RGB32);
    std::uint32_t state = 2463534242u + static_cast<std::uint32_t>(seed);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            line[x] = 0xff000000u | (state & 0xffffffu);
        }
    }
    return image;
}

// A text that tells each time another program fetches it: the test then knows a reader has it.
class ReportedText : public QMimeData {
  public:
    ReportedText(const QString& text, int copy) : copy_(copy) { setText(text); }

  protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
        std::cout << "read " << copy_ << std::endl;
        return QMimeData::retrieveData(mimeType, type);
    }

  private:
    int copy_;
};

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    int copies = 0;
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string line;
        if (!std::getline(std::cin, line) || line == "quit") {
            input.setEnabled(false);
            app.quit();
            return;
        }
        const auto space = line.find(' ');
        const std::string command = line.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (command == "image") {
            int width = 0, height = 0, seed = 0;
            if (std::sscanf(rest.c_str(), "%d %d %d", &width, &height, &seed) != 3) return;
            clipboard->setImage(picture(width, height, seed));
        } else if (command == "noise") {
            int width = 0, height = 0, seed = 0;
            if (std::sscanf(rest.c_str(), "%d %d %d", &width, &height, &seed) != 3) return;
            clipboard->setImage(noise(width, height, seed));
        } else if (command == "text") {
            clipboard->setMimeData(new ReportedText(QString::fromStdString(rest), copies + 1));
        } else if (command == "numbers") {
            const auto bytes = std::stoul(rest);
            std::string text;
            text.reserve(bytes + 3);
            while (text.size() < bytes) text += "12 ";
            text.resize(bytes);
            clipboard->setText(QString::fromStdString(text));
        } else {
            return;
        }
        std::cout << "copied " << ++copies << std::endl;
    });
    return app.exec();
}
