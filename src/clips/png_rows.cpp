#include "clips/png_rows.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <vector>

#include "clips/image_limits.h"

namespace corvane::PngRows {

namespace {

// What one decode reads from and writes to. It lives in the caller's frame: the decoding function
// returns through longjmp on a library error, and only plain values of its own are skipped then.
struct Decode {
    ByteView data;
    std::size_t at = 0;
    // The size the pixels are wanted at; empty for a check alone.
    QSize out;
    QImage image;
    // One decoded row (RGBA, 8 bits a channel), and for a scaled picture the sums of the band of rows
    // that make its present output row.
    std::vector<std::uint8_t> row;
    std::vector<std::uint64_t> sums;
    std::vector<int> columnOf;
    std::vector<std::uint32_t> columnCount;
};

void readBytes(png_structp png, png_bytep out, std::size_t size) {
    auto* decode = static_cast<Decode*>(png_get_io_ptr(png));
    if (size > decode->data.size() - decode->at) png_error(png, "the file ends early");
    std::memcpy(out, decode->data.data() + decode->at, size);
    decode->at += size;
}

[[noreturn]] void failQuietly(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// Writes the band's sums as output row `y` (premultiplied RGBA) and clears them.
void emitBand(Decode& d, int y, std::uint32_t rowsInBand) {
    std::uint8_t* line = d.image.scanLine(y);
    const int width = d.out.width();
    for (int x = 0; x < width; ++x) {
        std::uint64_t* s = &d.sums[std::size_t(x) * 4];
        const std::uint64_t n = std::uint64_t(rowsInBand) * d.columnCount[std::size_t(x)];
        if (n == 0) continue;
        const std::uint64_t alphaScale = n * 255;
        for (int c = 0; c < 3; ++c) line[x * 4 + c] = std::uint8_t((s[c] + alphaScale / 2) / alphaScale);
        line[x * 4 + 3] = std::uint8_t((s[3] + n / 2) / n);
        std::fill(s, s + 4, 0);
    }
}

// Adds a decoded row to the sums of its output columns, premultiplied by its alpha.
void addRow(Decode& d, int width) {
    const std::uint8_t* p = d.row.data();
    for (int x = 0; x < width; ++x, p += 4) {
        std::uint64_t* s = &d.sums[std::size_t(d.columnOf[std::size_t(x)]) * 4];
        const std::uint32_t a = p[3];
        s[0] += std::uint32_t(p[0]) * a;
        s[1] += std::uint32_t(p[1]) * a;
        s[2] += std::uint32_t(p[2]) * a;
        s[3] += a;
    }
}

// The pixels of every row, read into `d`: one row held at a time, or the whole picture when it is
// interlaced and its pixels are wanted. False when the library gave up. No object with a destructor lives
// in this frame, which a library error leaves through longjmp.
bool decodeRows(Decode& d) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failQuietly, ignoreWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &d, readBytes);
    png_set_user_limits(png, std::uint32_t(ImageLimits::maxSide), std::uint32_t(ImageLimits::maxSide));
    png_read_info(png, info);
    const int width = int(png_get_image_width(png, info));
    const int height = int(png_get_image_height(png, info));
    if (!ImageLimits::fits(width, height)) png_error(png, "past the caps");
    // Every file comes out as RGBA at 8 bits a channel, whatever it holds.
    png_set_scale_16(png);
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(width) * 4) png_error(png, "not RGBA");

    const bool wanted = !d.out.isEmpty();
    const bool whole = wanted && (passes > 1 || d.out == QSize(width, height));
    if (whole) {
        // Interlaced rows are only whole after the last pass: the picture is kept at 8 bits a channel.
        d.image = QImage(width, height, QImage::Format_RGBA8888);
        if (d.image.isNull()) png_error(png, "no memory");
        for (int pass = 0; pass < passes; ++pass)
            for (int y = 0; y < height; ++y) png_read_row(png, d.image.scanLine(y), nullptr);
    } else {
        d.row.resize(std::size_t(width) * 4);
        const int outHeight = d.out.height();
        if (wanted) {
            const int outWidth = d.out.width();
            d.image = QImage(outWidth, outHeight, QImage::Format_RGBA8888_Premultiplied);
            if (d.image.isNull()) png_error(png, "no memory");
            d.image.fill(0);
            d.sums.assign(std::size_t(outWidth) * 4, 0);
            d.columnOf.resize(std::size_t(width));
            d.columnCount.assign(std::size_t(outWidth), 0);
            for (int x = 0; x < width; ++x) {
                d.columnOf[std::size_t(x)] = int(std::int64_t(x) * outWidth / width);
                ++d.columnCount[std::size_t(d.columnOf[std::size_t(x)])];
            }
        }
        int band = 0;
        std::uint32_t rowsInBand = 0;
        for (int pass = 0; pass < passes; ++pass) {
            for (int y = 0; y < height; ++y) {
                png_read_row(png, d.row.data(), nullptr);
                if (!wanted) continue;
                const int outY = int(std::int64_t(y) * outHeight / height);
                if (outY != band) {
                    emitBand(d, band, rowsInBand);
                    band = outY;
                    rowsInBand = 0;
                }
                addRow(d, width);
                ++rowsInBand;
            }
        }
        if (wanted) emitBand(d, band, rowsInBand);
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

QImage decodeInto(ByteView data, QSize out) {
    Decode d;
    d.data = data;
    d.out = out;
    if (!decodeRows(d)) return {};
    return std::move(d.image);
}

}  // namespace

bool decodes(ByteView data) {
    // A stream cut short or damaged is found out from its chunks, without decoding.
    if (statedSize(data).isEmpty() || !ImageLimits::hasWholePngChunks(data)) return false;
    Decode d;
    d.data = data;
    return decodeRows(d);
}

QImage decodeFitting(ByteView data, QSize box) {
    const QSize size = statedSize(data);
    if (size.isEmpty() || box.isEmpty() || !ImageLimits::hasWholePngChunks(data)) return {};
    QSize out = size;
    if (size.width() > box.width() || size.height() > box.height()) {
        out = size.scaled(box, Qt::KeepAspectRatio);
        out = QSize(std::max(1, out.width()), std::max(1, out.height()));
    }
    QImage image = decodeInto(data, out);
    // An interlaced file came whole: it is made smaller now.
    if (!image.isNull() && image.size() != out)
        image = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied)
                    .scaled(out, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

QSize statedSize(ByteView data) {
    const auto header = ImageLimits::readPngHeader(data);
    if (!header || !ImageLimits::fits(header->width, header->height)) return {};
    return {int(header->width), int(header->height)};
}

}  // namespace corvane::PngRows
