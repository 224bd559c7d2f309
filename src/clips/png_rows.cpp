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
    // Set from another thread: the decode gives up at its next read.
    const std::atomic<bool>* stop = nullptr;
    // The size the pixels are wanted at; empty for a check alone.
    QSize out;
    QImage image;
    // One decoded row (RGBA, 8 bits a channel), and for a scaled picture the sums of the band of rows
    // that make its present output row.
    std::vector<std::uint8_t> row;
    std::vector<std::uint64_t> sums;
    std::vector<int> columnOf;
    std::vector<std::uint32_t> columnCount;
    // An interlaced picture's rows come in seven passes, the first six with the even rows, the last with
    // the odd ones in order: either the sums of every output pixel are kept until the last pass (narrow
    // ones when they cannot overflow), or, when that takes more, the even rows are, and each odd row of
    // the last pass then goes through the bands after the even row above it, as a plain file's rows do.
    std::vector<std::uint32_t> narrowSums;
    std::vector<int> rowOf;
    std::vector<std::uint32_t> rowCount;
    QImage evenRows;
    // The output row being summed and how many input rows it has had.
    int band = 0;
    std::uint32_t rowsInBand = 0;
};

void readBytes(png_structp png, png_bytep out, std::size_t size) {
    auto* decode = static_cast<Decode*>(png_get_io_ptr(png));
    if (decode->stop && decode->stop->load(std::memory_order_relaxed)) png_error(png, "stopped");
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
void addRow(Decode& d, const std::uint8_t* p, int width) {
    for (int x = 0; x < width; ++x, p += 4) {
        std::uint64_t* s = &d.sums[std::size_t(d.columnOf[std::size_t(x)]) * 4];
        const std::uint32_t a = p[3];
        s[0] += std::uint32_t(p[0]) * a;
        s[1] += std::uint32_t(p[1]) * a;
        s[2] += std::uint32_t(p[2]) * a;
        s[3] += a;
    }
}

// Adds input row `y` to the output row it falls in, writing out the rows before it once it is reached.
void feedRow(Decode& d, int y, const std::uint8_t* row, int width) {
    const int outY = d.rowOf[std::size_t(y)];
    if (outY != d.band) {
        emitBand(d, d.band, d.rowsInBand);
        d.band = outY;
        d.rowsInBand = 0;
    }
    addRow(d, row, width);
    ++d.rowsInBand;
}

// Which output column each input column falls in, and how many fall in each; the same for rows.
void mapColumnsAndRows(Decode& d, int width, int height) {
    const int outWidth = d.out.width();
    const int outHeight = d.out.height();
    d.columnOf.resize(std::size_t(width));
    d.columnCount.assign(std::size_t(outWidth), 0);
    for (int x = 0; x < width; ++x) {
        d.columnOf[std::size_t(x)] = int(std::int64_t(x) * outWidth / width);
        ++d.columnCount[std::size_t(d.columnOf[std::size_t(x)])];
    }
    d.rowOf.resize(std::size_t(height));
    d.rowCount.assign(std::size_t(outHeight), 0);
    for (int y = 0; y < height; ++y) {
        d.rowOf[std::size_t(y)] = int(std::int64_t(y) * outHeight / height);
        ++d.rowCount[std::size_t(d.rowOf[std::size_t(y)])];
    }
}

// Reads the rows of the first `passes` passes of an interlaced picture into d.row, one by one, and hands
// each to `onRow(pass, y, columns)`: the pass, the picture's row it belongs to and how many pixels it
// holds. `onRow` must not own an object with a destructor: a decoding error jumps out of this frame.
template <typename OnRow>
void readPassRows(png_structp png, Decode& d, int width, int height, int passes, OnRow onRow) {
    for (int pass = 0; pass < passes; ++pass) {
        const int columns = int(PNG_PASS_COLS(png_uint_32(width), pass));
        const int rows = int(PNG_PASS_ROWS(png_uint_32(height), pass));
        // The library skips empty passes (a picture narrower or lower than 5 pixels has some).
        if (columns == 0 || rows == 0) continue;
        for (int r = 0; r < rows; ++r) {
            png_read_row(png, d.row.data(), nullptr);
            onRow(pass, int(PNG_ROW_FROM_PASS_ROW(png_uint_32(r), pass)), columns);
        }
    }
}

// Reads every pass of an interlaced picture into the sums of the whole output: each pixel of a pass's
// row lands at the place Adam7 gives it. No object with a destructor lives in this frame.
template <typename Sum>
void readPassesIntoSums(png_structp png, Decode& d, std::vector<Sum>& sums, int width, int height) {
    const std::size_t outWidth = std::size_t(d.out.width());
    readPassRows(png, d, width, height, 7, [&](int pass, int y, int columns) {
        Sum* line = &sums[std::size_t(d.rowOf[std::size_t(y)]) * outWidth * 4];
        const std::uint8_t* p = d.row.data();
        for (int c = 0; c < columns; ++c, p += 4) {
            const int x = int(PNG_COL_FROM_PASS_COL(png_uint_32(c), pass));
            Sum* s = &line[std::size_t(d.columnOf[std::size_t(x)]) * 4];
            const std::uint32_t a = p[3];
            s[0] += Sum(std::uint32_t(p[0]) * a);
            s[1] += Sum(std::uint32_t(p[1]) * a);
            s[2] += Sum(std::uint32_t(p[2]) * a);
            s[3] += Sum(a);
        }
    });
}

// Writes the sums of the whole output as its pixels (premultiplied RGBA), as emitBand does a band's.
template <typename Sum>
void emitSums(Decode& d, const std::vector<Sum>& sums) {
    const int outWidth = d.out.width();
    for (int y = 0; y < d.out.height(); ++y) {
        std::uint8_t* line = d.image.scanLine(y);
        const Sum* s = &sums[std::size_t(y) * std::size_t(outWidth) * 4];
        for (int x = 0; x < outWidth; ++x, s += 4) {
            const std::uint64_t n = std::uint64_t(d.rowCount[std::size_t(y)]) * d.columnCount[std::size_t(x)];
            const std::uint64_t alphaScale = n * 255;
            for (int c = 0; c < 3; ++c)
                line[x * 4 + c] = std::uint8_t((std::uint64_t(s[c]) + alphaScale / 2) / alphaScale);
            line[x * 4 + 3] = std::uint8_t((std::uint64_t(s[3]) + n / 2) / n);
        }
    }
}

// The pixels of every row, read into `d`: one row held at a time, and for an interlaced picture made
// smaller the sums of its output pixels or its even rows, whichever takes less. False when the library
// gave up. No object with a destructor lives in this frame, which a library error leaves through longjmp.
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
    const bool interlaced = png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7;
    const bool wanted = !d.out.isEmpty();
    const bool atOwnSize = wanted && d.out == QSize(width, height);
    const int outWidth = d.out.width();
    const int outHeight = d.out.height();
    if (wanted && !atOwnSize) mapColumnsAndRows(d, width, height);
    // An interlaced picture made smaller: the sums of its output pixels, narrow when the most pixels one
    // of them covers cannot overflow them, or its even rows when they take less (a picture made only a
    // little smaller).
    bool narrow = false;
    bool holdEvenRows = false;
    if (wanted && !atOwnSize && interlaced) {
        std::uint32_t tallest = 0;
        std::uint32_t widest = 0;
        for (std::uint32_t n : d.rowCount) tallest = std::max(tallest, n);
        for (std::uint32_t n : d.columnCount) widest = std::max(widest, n);
        narrow = std::uint64_t(tallest) * widest * 255 * 255 <= 0xffffffffu;
        const std::size_t sumBytes = std::size_t(outWidth) * std::size_t(outHeight) * 4 * (narrow ? 4 : 8);
        holdEvenRows = sumBytes > std::size_t(width) * std::size_t((height + 1) / 2) * 4;
    }
    // Only a picture kept at its own size is put together by the library: elsewhere each pass's rows are
    // read as they come, and their pixels placed by the pass they belong to.
    const int passes = atOwnSize ? png_set_interlace_handling(png) : 1;
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(width) * 4) png_error(png, "not RGBA");

    if (atOwnSize) {
        // The output is the picture: its rows are read straight into it.
        d.image = QImage(width, height, QImage::Format_RGBA8888);
        if (d.image.isNull()) png_error(png, "no memory");
        for (int pass = 0; pass < passes; ++pass)
            for (int y = 0; y < height; ++y) png_read_row(png, d.image.scanLine(y), nullptr);
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        return true;
    }
    d.row.resize(std::size_t(width) * 4);
    if (wanted) {
        d.image = QImage(outWidth, outHeight, QImage::Format_RGBA8888_Premultiplied);
        if (d.image.isNull()) png_error(png, "no memory");
        d.image.fill(0);
    }
    if (!wanted && interlaced) {
        // A check: every pass's rows decode.
        readPassRows(png, d, width, height, 7, [](int, int, int) {});
    } else if (interlaced) {
        const std::size_t outputPixels = std::size_t(outWidth) * std::size_t(outHeight);
        if (!holdEvenRows) {
            if (narrow) {
                d.narrowSums.assign(outputPixels * 4, 0);
                readPassesIntoSums(png, d, d.narrowSums, width, height);
                emitSums(d, d.narrowSums);
            } else {
                d.sums.assign(outputPixels * 4, 0);
                readPassesIntoSums(png, d, d.sums, width, height);
                emitSums(d, d.sums);
            }
        } else {
            d.evenRows = QImage(width, (height + 1) / 2, QImage::Format_RGBA8888);
            if (d.evenRows.isNull()) png_error(png, "no memory");
            readPassRows(png, d, width, height, 6, [&](int pass, int y, int columns) {
                std::uint8_t* line = d.evenRows.scanLine(y / 2);
                for (int c = 0; c < columns; ++c)
                    std::memcpy(line + std::size_t(PNG_COL_FROM_PASS_COL(png_uint_32(c), pass)) * 4,
                                &d.row[std::size_t(c) * 4], 4);
            });
            d.sums.assign(std::size_t(outWidth) * 4, 0);
            const int oddRows = int(PNG_PASS_ROWS(png_uint_32(height), 6));
            for (int r = 0; r < oddRows; ++r) {
                png_read_row(png, d.row.data(), nullptr);
                feedRow(d, 2 * r, d.evenRows.constScanLine(r), width);
                feedRow(d, 2 * r + 1, d.row.data(), width);
            }
            if (height % 2 == 1) feedRow(d, height - 1, d.evenRows.constScanLine(height / 2), width);
            emitBand(d, d.band, d.rowsInBand);
            d.evenRows = QImage();
        }
    } else {
        if (wanted) d.sums.assign(std::size_t(outWidth) * 4, 0);
        for (int y = 0; y < height; ++y) {
            png_read_row(png, d.row.data(), nullptr);
            if (wanted) feedRow(d, y, d.row.data(), width);
        }
        if (wanted) emitBand(d, d.band, d.rowsInBand);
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

bool decodes(ByteView data, const std::atomic<bool>* stop) {
    // A stream cut short or damaged is found out from its chunks, without decoding.
    if (statedSize(data).isEmpty() || !ImageLimits::hasWholePngChunks(data, stop)) return false;
    Decode d;
    d.data = data;
    d.stop = stop;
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
    return decodeInto(data, out);
}

QSize statedSize(ByteView data) {
    const auto header = ImageLimits::readPngHeader(data);
    if (!header || !ImageLimits::fits(header->width, header->height)) return {};
    return {int(header->width), int(header->height)};
}

}  // namespace corvane::PngRows
