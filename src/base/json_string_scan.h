// The scan the JSON encoder and parser share: plain runs of string bytes are found in bulk, since images
// make multi-megabyte Base64 strings.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvane::json_scan {

// Bytes inside a string that need more than a plain copy: the quote, the backslash, control characters,
// non-ASCII (UTF-8 to check) and, when writing, "/".
template <bool kSlash>
bool needsCare(unsigned char c) {
    return c < 0x20 || c >= 0x80 || c == '"' || c == '\\' || (kSlash && c == '/');
}

// Position of the first byte in [s, end) that needs care, skipping sixteen bytes at a time where the
// processor allows it.
template <bool kSlash>
const unsigned char* skipPlain(const unsigned char* s, const unsigned char* end) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i slash = _mm_set1_epi8('/');
    const __m128i space = _mm_set1_epi8(0x20);
    while (end - s >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        // Signed compare: bytes from 0x80 up count as negative, so one test finds control and non-ASCII.
        __m128i care = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                    _mm_cmplt_epi8(v, space));
        if (kSlash) care = _mm_or_si128(care, _mm_cmpeq_epi8(v, slash));
        if (int mask = _mm_movemask_epi8(care); mask != 0)
            return s + __builtin_ctz(static_cast<unsigned>(mask));
        s += 16;
    }
#endif
    while (s < end && !needsCare<kSlash>(*s)) ++s;
    return s;
}

}  // namespace corvane::json_scan
