/*
 * Implements the editor's pixel operations directly on QImage scan lines. Orientation copies each
 * pixel to its turned and mirrored spot. Effects read each pixel as doubles in 0..1, transform
 * them and round back to bytes. Lanczos scaling builds a weight table per axis, resamples source
 * rows horizontally into a small ring and combines them vertically. The mask blur widens bytes to
 * 16 bits, runs three horizontal-then-vertical box passes sized by boxesForGauss, and rounds back.
 */
#include "editors/image_pixels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace corvane {

namespace {

// Rec. 709 luma weights.
constexpr double kLumaRed = 0.2126;
constexpr double kLumaGreen = 0.7152;
constexpr double kLumaBlue = 0.0722;

// Channels are nominally 0..1 but may leave that range between steps; each effect clamps where it
// needs to.
struct Rgb {
    double r, g, b;
};

double luma(const Rgb& c) {
    return kLumaRed * c.r + kLumaGreen * c.g + kLumaBlue * c.b;
}

// Moves each channel away from (amount > 1) or toward (amount < 1) the pixel's luma. Amount 1
// returns the colour unchanged, and 0 gives a grey of the same luma.
Rgb saturate(const Rgb& c, double amount) {
    const double l = luma(c);
    return {l + (c.r - l) * amount, l + (c.g - l) * amount, l + (c.b - l) * amount};
}

// The classic sepia matrix, blended in by `intensity`.
Rgb sepia(const Rgb& c, double intensity) {
    // The matrix can exceed 1: white's red becomes 0.393+0.769+0.189 = 1.351. Intensity 0 keeps
    // the colour, and 1 gives full sepia.
    const Rgb s{0.393 * c.r + 0.769 * c.g + 0.189 * c.b, 0.349 * c.r + 0.686 * c.g + 0.168 * c.b,
                0.272 * c.r + 0.534 * c.g + 0.131 * c.b};
    return {c.r + (s.r - c.r) * intensity, c.g + (s.g - c.g) * intensity, c.b + (s.b - c.b) * intensity};
}

double clamp01(double v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

Rgb clamped(const Rgb& c) {
    return {clamp01(c.r), clamp01(c.g), clamp01(c.b)};
}

// Clamping before rounding sends out-of-range effect values to 0 or 255. An input of 0.5 gives
// lround(127.5) = 128.
int toByte(double v) {
    return static_cast<int>(std::lround(clamp01(v) * 255.0));
}

Rgb vivid(Rgb c) {
    // The values after the contrast step stay unclamped here because toByte clamps them. White
    // becomes (1−0.5)×1.08+0.5+0.015 = 1.055 and is stored as 255.
    c = clamped(saturate(c, 1.35));
    constexpr double kContrast = 1.08;
    constexpr double kBrightness = 0.015;
    const auto adjust = [](double v) { return (v - 0.5) * kContrast + 0.5 + kBrightness; };
    return {adjust(c.r), adjust(c.g), adjust(c.b)};
}

Rgb warm(const Rgb& c) {
    // The final saturation may leave 0..1, which toByte absorbs.
    return saturate(clamped(sepia(c, 0.28)), 1.12);
}

// A gentle S curve: a third of the way from the straight line to smoothstep; 0, ½ and 1 stay put.
double monoCurve(double l) {
    // s is smoothstep. At l = 0.25, s = 0.15625, giving 0.25 + (0.15625−0.25)/3 = 0.21875, so
    // darks darken and, symmetrically, lights lighten.
    const double s = l * l * (3 - 2 * l);
    return l + (s - l) * (1.0 / 3.0);
}

double lanczos3(double x) {
    x = std::fabs(x);
    // The kernel's sine ratio is 0/0 at the centre, so tiny x returns its limit 1. Beyond three
    // lobes the kernel is 0.
    if (x < 1e-9) return 1;
    if (x >= 3) return 0;
    const double px = std::numbers::pi * x;
    // sinc(x)·sinc(x/3) is written as one fraction, since sin(πx)/(πx) · sin(πx/3)/(πx/3) =
    // 3·sin(πx)·sin(πx/3)/(πx)².
    return 3 * std::sin(px) * std::sin(px / 3) / (px * px);
}

// For each output position: the first source index and the weights (indices clamped at the edges).
struct Contributions {
    std::vector<int> first;
    // The number of weights used at each position, never more than stride; the rest of that stride
    // slot stays 0.
    std::vector<int> count;
    std::vector<float> weights;  // `stride` per output position
    // The fixed slot width per output position, also used by lanczosScaled as its ring size.
    int stride = 0;
};

Contributions contributions(int inSize, int outSize) {
    // A scale above 1 enlarges. When shrinking, filterScale widens the kernel by 1/scale so it
    // also smooths: halving gives filterScale 2 and a support of 6 source pixels each way.
    const double scale = static_cast<double>(outSize) / inSize;
    const double filterScale = std::max(1.0, 1.0 / scale);
    const double support = 3 * filterScale;
    Contributions c;
    // Wide enough for every integer index within ±support plus slack; support 3 gives ceil(6)+2 =
    // 8.
    c.stride = static_cast<int>(std::ceil(2 * support)) + 2;
    c.first.resize(outSize);
    c.count.resize(outSize);
    c.weights.assign(static_cast<std::size_t>(outSize) * c.stride, 0.f);
    std::vector<double> raw(c.stride);
    for (int o = 0; o < outSize; ++o) {
        // Maps the output pixel's centre back to source coordinates. Enlarging 2× puts output 0 at
        // −0.25 and output 1 at 0.25.
        const double centre = (o + 0.5) / scale - 0.5;
        int lo = static_cast<int>(std::ceil(centre - support));
        int hi = static_cast<int>(std::floor(centre + support));
        // Indices outside the image take the edge pixel: fold their weights onto it.
        const int first = std::clamp(lo, 0, inSize - 1);
        const int last = std::clamp(hi, 0, inSize - 1);
        // n is at most hi−lo+1, so it always fits within stride.
        const int n = last - first + 1;
        std::fill(raw.begin(), raw.begin() + n, 0.0);
        double total = 0;
        for (int i = lo; i <= hi; ++i) {
            const double w = lanczos3((i - centre) / filterScale);
            raw[std::clamp(i, 0, inSize - 1) - first] += w;
            // The total includes the folded weights, so after division the weights of each
            // position sum to 1.
            total += w;
        }
        // Guards the division when the weights cancel out; the raw weights are then kept as they
        // are.
        if (std::fabs(total) < 1e-12) total = 1;
        c.first[o] = first;
        c.count[o] = n;
        for (int k = 0; k < n; ++k)
            c.weights[static_cast<std::size_t>(o) * c.stride + k] = float(raw[k] / total);
    }
    return c;
}

// One source row resampled horizontally, as four floats per pixel (a, r, g, b premultiplied).
void resampleRow(const QRgb* in, const Contributions& cx, float* out, int outWidth) {
    // out needs 4 × outWidth floats. The sums may fall outside 0..255 because Lanczos weights go
    // negative.
    for (int o = 0; o < outWidth; ++o) {
        const float* w = &cx.weights[static_cast<std::size_t>(o) * cx.stride];
        // first and first+count−1 were clamped into the source row, so every read stays within the
        // row width the table was built for.
        const QRgb* p = in + cx.first[o];
        float a = 0, r = 0, g = 0, b = 0;
        for (int k = 0; k < cx.count[o]; ++k) {
            const QRgb px = p[k];
            a += w[k] * qAlpha(px);
            r += w[k] * qRed(px);
            g += w[k] * qGreen(px);
            b += w[k] * qBlue(px);
        }
        out[4 * o] = a;
        out[4 * o + 1] = r;
        out[4 * o + 2] = g;
        out[4 * o + 3] = b;
    }
}

// Box sizes whose three passes approximate a Gaussian of `sigma`.
std::array<int, 3> boxesForGauss(double sigma) {
    // Ideal box width for three passes is sqrt(12σ²/3 + 1), taken down to an odd lower size; upper
    // is the next odd size.
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = static_cast<int>(std::floor(ideal));
    // Box sizes must be odd so that each box is centred on its pixel.
    if (lower % 2 == 0) --lower;
    lower = std::max(lower, 1);
    const int upper = lower + 2;
    // m is how many passes use the lower size so that the summed variances match σ². For σ = 2:
    // ideal ≈ 4.12, lower 3, upper 5, m = (48−27−36−9)/(−16) = 1.5, rounded to 2, giving sizes 3,
    // 3, 5.
    const double m = (12 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9) / (-4.0 * lower - 4);
    const int lowerCount = static_cast<int>(std::lround(m));
    std::array<int, 3> sizes{};
    for (int i = 0; i < 3; ++i) sizes[i] = i < lowerCount ? lower : upper;
    return sizes;
}

// One box pass along rows (`horizontal`) or columns, zero outside.
void boxPass(std::vector<std::uint16_t>& data, int width, int height, int radius, bool horizontal) {
    // A radius of 0 (box size 1) is the identity, so the pass is skipped.
    if (radius <= 0) return;
    const int diameter = 2 * radius + 1;
    if (horizontal) {
        std::vector<std::uint16_t> row(width);
        for (int y = 0; y < height; ++y) {
            std::uint16_t* line = &data[static_cast<std::size_t>(y) * width];
            // The row is copied because line is overwritten while later sums still need the
            // original values.
            std::copy(line, line + width, row.begin());
            std::uint32_t sum = 0;
            // Primes the sum with pixels 0..radius−1. Each step then adds x+radius before writing,
            // so output x averages x−radius..x+radius.
            for (int x = 0; x < std::min(radius, width); ++x) sum += row[x];
            for (int x = 0; x < width; ++x) {
                if (x + radius < width) sum += row[x + radius];
                // Always divides by the full diameter, so missing pixels past the edges count as
                // 0. Adding half the diameter rounds to nearest.
                line[x] = static_cast<std::uint16_t>((sum + diameter / 2) / diameter);
                if (x - radius >= 0) sum -= row[x - radius];
            }
        }
        return;
    }
    // Columns: one running sum per column, rows visited in order (cache friendly).
    std::vector<std::uint32_t> sums(width, 0);
    // The same reason as the row copy applies: rows are added and removed after they have been
    // overwritten.
    std::vector<std::uint16_t> copy = data;
    const auto rowOf = [&](int y) { return &copy[static_cast<std::size_t>(y) * width]; };
    for (int y = 0; y < std::min(radius, height); ++y) {
        const std::uint16_t* r = rowOf(y);
        for (int x = 0; x < width; ++x) sums[x] += r[x];
    }
    for (int y = 0; y < height; ++y) {
        if (y + radius < height) {
            const std::uint16_t* add = rowOf(y + radius);
            for (int x = 0; x < width; ++x) sums[x] += add[x];
        }
        std::uint16_t* out = &data[static_cast<std::size_t>(y) * width];
        for (int x = 0; x < width; ++x)
            out[x] = static_cast<std::uint16_t>((sums[x] + diameter / 2) / diameter);
        if (y - radius >= 0) {
            const std::uint16_t* sub = rowOf(y - radius);
            for (int x = 0; x < width; ++x) sums[x] -= sub[x];
        }
    }
}

}  // namespace

QImage orientedImage(const QImage& image, ImageEditRotation rotation, bool flipHorizontal,
                     bool flipVertical) {
    // Both mirrors are a half turn.
    if (flipHorizontal && flipVertical) {
        // Mirroring both ways equals a half turn, so the pair becomes two more steps in the raw
        // rotation order.
        flipHorizontal = flipVertical = false;
        rotation = static_cast<ImageEditRotation>((rawValue(rotation) + 2) % 4);
    }
    // Returns the input itself, in its own format; every other path yields Format_ARGB32.
    if (rotation == ImageEditRotation::zero && !flipHorizontal && !flipVertical) return image;
    // After conversion each pixel is one QRgb that can be copied as a unit.
    const QImage in = image.convertToFormat(QImage::Format_ARGB32);
    const int w = in.width();
    const int h = in.height();
    const bool sideways =
        rotation == ImageEditRotation::clockwise90 || rotation == ImageEditRotation::counterclockwise90;
    // Quarter turns swap the sides, so a 300×200 image becomes 200×300.
    QImage out(sideways ? h : w, sideways ? w : h, QImage::Format_ARGB32);
    if (out.isNull()) return out;
    const int ow = out.width();
    const int oh = out.height();
    for (int y = 0; y < h; ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(in.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            int dx = x, dy = y;
            switch (rotation) {
                case ImageEditRotation::zero:
                    break;
                case ImageEditRotation::clockwise90:
                    // Source row y becomes output column h−1−y, so the top row lands in the
                    // rightmost column.
                    dx = h - 1 - y, dy = x;
                    break;
                case ImageEditRotation::upsideDown:
                    dx = w - 1 - x, dy = h - 1 - y;
                    break;
                case ImageEditRotation::counterclockwise90:
                    // Source row y becomes column y and column x becomes row w−1−x, so the left
                    // column lands in the bottom row.
                    dx = y, dy = w - 1 - x;
                    break;
            }
            // Mirrors apply after the turn, in output coordinates.
            if (flipHorizontal) dx = ow - 1 - dx;
            if (flipVertical) dy = oh - 1 - dy;
            reinterpret_cast<QRgb*>(out.scanLine(dy))[dx] = src[x];
        }
    }
    return out;
}

void applyEffect(QImage& image, ImageEditEffect effect) {
    if (effect == ImageEditEffect::original) return;
    // The curve is tabulated once per call for all 256 byte values, so each pixel costs a single
    // lookup.
    std::array<std::uint8_t, 256> monoTable{};
    for (int i = 0; i < 256; ++i) monoTable[i] = static_cast<std::uint8_t>(toByte(monoCurve(i / 255.0)));
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = line[x];
            // Colour is read unpremultiplied, and alpha is carried over unchanged on every path.
            const Rgb c{qRed(px) / 255.0, qGreen(px) / 255.0, qBlue(px) / 255.0};
            if (effect == ImageEditEffect::mono) {
                // Luma is rounded to a byte first, then curved through the table.
                const int l = monoTable[toByte(luma(c))];
                line[x] = qRgba(l, l, l, qAlpha(px));
                continue;
            }
            // Any effect other than original, mono and vivid takes the warm path.
            const Rgb e = effect == ImageEditEffect::vivid ? vivid(c) : warm(c);
            line[x] = qRgba(toByte(e.r), toByte(e.g), toByte(e.b), qAlpha(px));
        }
    }
}

QImage lanczosScaled(const QImage& image, int width, int height) {
    // Premultiplied pixels let colour and alpha resample together, so transparent pixels add no
    // colour at edges.
    const QImage in = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out(width, height, QImage::Format_ARGB32_Premultiplied);
    // Zero or negative target sizes give a null out and therefore a null result.
    if (out.isNull() || in.isNull()) return QImage();
    const Contributions cx = contributions(in.width(), width);
    const Contributions cy = contributions(in.height(), height);
    // A ring of horizontally resampled rows: an output row needs at most `stride` consecutive source
    // rows, and the window only moves down.
    const int ringSize = cy.stride;
    std::vector<std::vector<float>> ring(ringSize, std::vector<float>(static_cast<std::size_t>(width) * 4));
    std::vector<int> rowInSlot(ringSize, -1);
    std::vector<float> acc(static_cast<std::size_t>(width) * 4);
    for (int oy = 0; oy < height; ++oy) {
        std::fill(acc.begin(), acc.end(), 0.f);
        const float* wy = &cy.weights[static_cast<std::size_t>(oy) * cy.stride];
        for (int k = 0; k < cy.count[oy]; ++k) {
            const int sy = cy.first[oy] + k;
            // Rows that one output row needs are consecutive and never more than ringSize, and the
            // window's first row only moves down. Slot sy % ringSize therefore never evicts a row
            // that is still needed.
            const int slot = sy % ringSize;
            // Each source row is resampled at most once while it stays in the ring.
            if (rowInSlot[slot] != sy) {
                resampleRow(reinterpret_cast<const QRgb*>(in.constScanLine(sy)), cx, ring[slot].data(),
                            width);
                rowInSlot[slot] = sy;
            }
            const float weight = wy[k];
            const float* row = ring[slot].data();
            for (std::size_t i = 0; i < acc.size(); ++i) acc[i] += weight * row[i];
        }
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(oy));
        for (int x = 0; x < width; ++x) {
            // The filter's ringing is held inside what premultiplied colour allows.
            const int a = std::clamp(static_cast<int>(std::lround(acc[4 * x])), 0, 255);
            const auto channel = [&](int i) {
                // A premultiplied channel above its alpha is not a valid colour, so an overshoot
                // to a = 250, r = 262 stores r = 250.
                return std::clamp(static_cast<int>(std::lround(acc[4 * x + i])), 0, a);
            };
            line[x] = qRgba(channel(1), channel(2), channel(3), a);
        }
    }
    return out;
}

void gaussianBlurMask(QImage& mask, double sigma) {
    // Non-positive sigma leaves the mask as it is. The mask must hold one byte per pixel, as read
    // below.
    if (sigma <= 0 || mask.isNull()) return;
    const int width = mask.width();
    const int height = mask.height();
    // Eight more bits of precision through the three passes.
    std::vector<std::uint16_t> data(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const uchar* line = mask.constScanLine(y);
        for (int x = 0; x < width; ++x)
            data[static_cast<std::size_t>(y) * width + x] = std::uint16_t(line[x] << 8);
    }
    // Every size is odd, so (size−1)/2 is exact; a box of 5 has radius 2.
    for (int size : boxesForGauss(sigma)) {
        boxPass(data, width, height, (size - 1) / 2, true);
        boxPass(data, width, height, (size - 1) / 2, false);
    }
    for (int y = 0; y < height; ++y) {
        uchar* line = mask.scanLine(y);
        for (int x = 0; x < width; ++x)
            line[x] = static_cast<uchar>((data[static_cast<std::size_t>(y) * width + x] + 128) >> 8);
    }
}

}  // namespace corvane
