/*
 * Blends, copies and extracts rows of 32-bit pixels stored B, G, R, A in memory. Each function
 * runs the widest path it has first and lets narrower loops finish the rest. There is an AVX2 loop
 * of eight pixels, chosen at run time by hasAvx2, an SSE2 loop of four, and a per-pixel loop, each
 * starting at the index the previous one reached. blendCoverageRow turns coverage into coloured
 * pixels and hands them to blendRow.
 */
#include "RowCompositing.h"

#include <algorithm>
#include <cstring>

#include "Compositing.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// Set only where the compiler can build AVX2 functions through target attributes; hasAvx2 still
// checks at run time whether the processor runs them.
#define TANDEL_HAVE_AVX2_PATH 1
#endif

namespace tandel {

#if defined(__SSE2__)
namespace {

// Two pixels widened to 16-bit lanes, mixed by the rule. The colour lanes take
// (d * (255 - a) + s * a) >> 8 and the alpha lane d + ((255 - d) * a >> 8), which is the same
// shape: (d * (256 - a) + 255 * a) >> 8. So the alpha lane gets one more in the canvas weight
// and 255 in place of the source byte, and one formula serves all lanes.
inline __m128i blendTwo(__m128i d, __m128i s) {
    const __m128i c255 = _mm_set1_epi16(255);
    // _mm_set_epi16 lists lanes from the highest, so the 1s land in lanes 3 and 7, the alpha lane
    // of each of the two widened pixels.
    const __m128i alphaLane = _mm_set_epi16(1, 0, 0, 0, 1, 0, 0, 0);
    const __m128i alphaLane255 = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    // Copies lane 3 of each pixel, its alpha, into all four of that pixel's lanes.
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)),
                                    _MM_SHUFFLE(3, 3, 3, 3));
    // 255 - a in the colour lanes, 256 - a in the alpha lanes.
    __m128i keep = _mm_add_epi16(_mm_sub_epi16(c255, a), alphaLane);
    __m128i source = _mm_or_si128(s, alphaLane255);
    // The largest sum, 255 * 256 = 65280 in an alpha lane, still fits an unsigned 16-bit lane, and
    // the logical shift reads it unsigned. Example with a = 128: colour d = 100 and s = 200 give
    // (100 * 127 + 200 * 128) >> 8 = 149. Alpha d = 100 gives (100 * 128 + 255 * 128) >> 8 = 177,
    // the same as 100 + (155 * 128 >> 8).
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(d, keep), _mm_mullo_epi16(source, a)), 8);
}

}  // namespace
#endif

#if defined(TANDEL_HAVE_AVX2_PATH)
namespace {

// The same as blendTwo, four pixels at a time.
__attribute__((target("avx2"))) inline __m256i blendFour(__m256i d, __m256i s) {
    const __m256i c255 = _mm256_set1_epi16(255);
    const __m256i alphaLane = _mm256_set_epi16(1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0);
    const __m256i alphaLane255 =
        _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
    __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)),
                                       _MM_SHUFFLE(3, 3, 3, 3));
    __m256i keep = _mm256_add_epi16(_mm256_sub_epi16(c255, a), alphaLane);
    __m256i source = _mm256_or_si256(s, alphaLane255);
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(d, keep), _mm256_mullo_epi16(source, a)), 8);
}

// Eight source pixels over the eight pixels at dst.
__attribute__((target("avx2"))) inline void blendEight(std::uint8_t* dst, __m256i s) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
    // Per pixel, all ones where the alpha byte is 255 (isOpaque) or 0 (isClear).
    __m256i isOpaque = _mm256_cmpeq_epi32(_mm256_and_si256(s, opaque), opaque);
    __m256i isClear = _mm256_cmpeq_epi32(_mm256_srli_epi32(s, 24), zero);
    // A group that is wholly opaque or wholly clear skips the arithmetic: the source is stored, or
    // nothing is done.
    if (_mm256_movemask_epi8(isOpaque) == -1) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), s);
        return;
    }
    if (_mm256_movemask_epi8(isClear) == -1) {
        return;
    }
    __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst));
    // Unpacking works within each 128-bit half, so low holds pixels 0, 1, 4 and 5 and high holds
    // 2, 3, 6 and 7. The pack below works the same way and restores the order.
    __m256i low = blendFour(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi8(s, zero));
    __m256i high = blendFour(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi8(s, zero));
    __m256i mixed = _mm256_packus_epi16(low, high);
    // The formula misses the exact ends, so single opaque and clear pixels are replaced. At a =
    // 255 a colour of 255 gives 255 * 255 >> 8 = 254, and at a = 0 a canvas colour of 255 also
    // gives 254.
    mixed = _mm256_blendv_epi8(mixed, s, isOpaque);
    mixed = _mm256_blendv_epi8(mixed, d, isClear);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), mixed);
}

// Eight pixels at a time; returns how many pixels it handled.
__attribute__((target("avx2"))) int blendRowAvx2(std::uint8_t* dst, const std::uint8_t* src,
                                                 int count) {
    int i = 0;
    // Stops after the last whole group of eight; the returned index tells the caller where its
    // narrower loops take over.
    for (; i + 8 <= count; i += 8) {
        blendEight(dst + 4 * i, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * i)));
    }
    return i;
}

// The same for text coverage in one colour. Most of a line's pixels lie between strokes, where
// the coverage is zero and nothing is to be done.
__attribute__((target("avx2"))) int blendCoverageRowAvx2(std::uint8_t* dst,
                                                         const std::uint8_t* coverage,
                                                         std::uint32_t bgr, int count) {
    const __m256i colour = _mm256_set1_epi32(int(bgr));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t eight;
        // Reads the eight coverage bytes as one unaligned word through memcpy, so a stretch
        // without ink costs a single test.
        std::memcpy(&eight, coverage + i, sizeof eight);
        if (eight == 0) {
            continue;
        }
        // Widens the eight bytes to eight 32-bit lanes and moves each into the top byte, the
        // alpha; colour supplies the three bytes below it.
        const __m256i alpha =
            _mm256_slli_epi32(_mm256_cvtepu8_epi32(_mm_cvtsi64_si128(std::int64_t(eight))), 24);
        blendEight(dst + 4 * i, _mm256_or_si256(alpha, colour));
    }
    return i;
}

// Sets each alpha byte to 255 and keeps the colour bytes, eight pixels at a time.
__attribute__((target("avx2"))) int copyRowOpaqueAvx2(std::uint8_t* dst, const std::uint8_t* src,
                                                      int count) {
    const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * i), _mm256_or_si256(s, opaque));
    }
    return i;
}

bool hasAvx2() {
    // The processor is asked once; the static keeps the answer for later calls.
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
}

}  // namespace
#endif

void blendRow(std::uint8_t* dst, const std::uint8_t* src, int count) {
    int i = 0;
#if defined(TANDEL_HAVE_AVX2_PATH)
    // AVX2 takes the groups of eight, SSE2 the next groups of four, and blendPixel the last
    // pixels. With count 15 and AVX2 the split is 8, 4 and 3.
    if (hasAvx2()) {
        i = blendRowAvx2(dst, src, count);
    }
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    for (; i + 4 <= count; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i));
        __m128i a = _mm_srli_epi32(s, 24);
        __m128i isOpaque = _mm_cmpeq_epi32(_mm_and_si128(s, opaque), opaque);
        __m128i isClear = _mm_cmpeq_epi32(a, zero);
        int opaqueMask = _mm_movemask_epi8(isOpaque);
        // 0xFFFF is all 16 mask bits, one per byte, so all four pixels qualify.
        if (opaqueMask == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i), s);
            continue;
        }
        if (_mm_movemask_epi8(isClear) == 0xFFFF) {
            continue;
        }
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + 4 * i));
        __m128i low = blendTwo(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero));
        __m128i high = blendTwo(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero));
        __m128i mixed = _mm_packus_epi16(low, high);
        // Chooses per pixel, with and/andnot masks, the source for opaque pixels and the canvas
        // for clear ones, as blendEight does with blendv.
        mixed = _mm_or_si128(_mm_and_si128(isOpaque, s), _mm_andnot_si128(isOpaque, mixed));
        mixed = _mm_or_si128(_mm_and_si128(isClear, d), _mm_andnot_si128(isClear, mixed));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i), mixed);
    }
#endif
    for (; i < count; ++i) {
        // The pixel's own alpha byte, at offset 3, is passed as the weight.
        blendPixel(dst + 4 * i, src + 4 * i, src[4 * i + 3]);
    }
}

void blendCoverageRow(std::uint8_t* dst, const std::uint8_t* coverage, std::uint32_t bgr,
                      int count) {
    int start = 0;
#if defined(TANDEL_HAVE_AVX2_PATH)
    if (hasAvx2()) {
        // The pixels the AVX2 loop leaves, fewer than eight, still go through the runs below.
        start = blendCoverageRowAvx2(dst, coverage, bgr, count);
    }
#endif
    // Built a run at a time in a small buffer, so that both loops stay vectorisable.
    constexpr int kRun = 256;
    alignas(32) std::uint32_t run[kRun];
    for (; start < count; start += kRun) {
        // Example: 600 pixels without AVX2 make runs of 256, 256 and 88.
        const int n = std::min(kRun, count - start);
        const std::uint8_t* from = coverage + start;
        for (int i = 0; i < n; ++i) {
            // Coverage becomes the top byte of each word, above bgr. On a little-endian machine
            // the word's bytes are B, G, R, A, the order blendRow reads.
            run[i] = std::uint32_t(from[i]) << 24 | bgr;
        }
        blendRow(dst + 4 * start, reinterpret_cast<const std::uint8_t*>(run), n);
    }
}

namespace {

// x / 255 rounded to nearest, for x up to 255 * 255.
unsigned divide255(unsigned x) {
    // Example: 128 becomes 256, and (256 + 1) >> 8 = 1, so 128 / 255 rounds up to 1. 255 * 255 =
    // 65025 becomes 65153, and (65153 + 254) >> 8 = 255.
    x += 128;
    return (x + (x >> 8)) >> 8;
}

}  // namespace

void blendPremultipliedRow(std::uint8_t* dst, const std::uint8_t* src, int count) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i c128 = _mm_set1_epi16(128);
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i));
        // A premultiplied pixel with every byte zero adds nothing, so four of them leave the
        // canvas as it is.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xFFFF) {
            continue;  // nothing painted here
        }
        // Opaque pixels cover the canvas completely, so they are stored unchanged.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, opaque), opaque)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i), s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + 4 * i));
        auto scale = [&](__m128i dWide, __m128i sWide) {
            const __m128i a = _mm_shufflehi_epi16(
                _mm_shufflelo_epi16(sWide, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
            // Computes d * (255 - a) + 128, the rounding divide255 uses, then the same (t + (t >>
            // 8)) >> 8. The largest value, 65153 + 254 = 65407, stays within 16 bits.
            const __m128i t = _mm_add_epi16(_mm_mullo_epi16(dWide, _mm_sub_epi16(c255, a)), c128);
            return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
        };
        const __m128i low = scale(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero));
        const __m128i high = scale(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero));
        // The saturating byte add caps each colour at 255; the OR then forces every alpha byte to
        // 255, whatever the sum gave it.
        const __m128i mixed = _mm_adds_epu8(_mm_packus_epi16(low, high), s);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i), _mm_or_si128(mixed, opaque));
    }
#endif
    for (; i < count; ++i) {
        const std::uint8_t* s = src + 4 * i;
        std::uint8_t* d = dst + 4 * i;
        const unsigned a = s[3];
        for (int c = 0; c < 3; ++c) {
            // Example: s = 100, a = 128 and d = 200 give 100 + divide255(200 * 127) = 100 + 100 =
            // 200.
            d[c] = std::uint8_t(std::min(255u, s[c] + divide255(d[c] * (255 - a))));
        }
        d[3] = 255;
    }
}

void copyRowOpaque(std::uint8_t* dst, const std::uint8_t* src, int count) {
    int i = 0;
#if defined(TANDEL_HAVE_AVX2_PATH)
    if (hasAvx2()) {
        i = copyRowOpaqueAvx2(dst, src, count);
    }
#endif
#if defined(__SSE2__)
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    for (; i + 4 <= count; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i), _mm_or_si128(s, opaque));
    }
#endif
    for (; i < count; ++i) {
        // Copies B, G and R, then writes the alpha byte separately as 255.
        std::memcpy(dst + 4 * i, src + 4 * i, 3);
        dst[4 * i + 3] = 255;
    }
}

void copyAlphaRow(std::uint8_t* dst, const std::uint8_t* src, int count) {
    int i = 0;
#if defined(__SSE2__)
    // Loads four pixels twice; shifting each 32-bit pixel right by 24 leaves its alpha as a value
    // from 0 to 255.
    for (; i + 8 <= count; i += 8) {
        const __m128i low =
            _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i)), 24);
        const __m128i high =
            _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i + 16)), 24);
        // Both packs narrow with saturation, which values from 0 to 255 pass unchanged, so the
        // eight alphas end up in the low eight bytes that are stored.
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(low, high), _mm_setzero_si128());
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + i), bytes);
    }
#endif
    for (; i < count; ++i) {
        dst[i] = src[4 * i + 3];
    }
}

}  // namespace tandel
