#include "PayloadDeflate.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <system_error>
#include <thread>

#include "LargeBuffer.h"
#include "WorkProgress.h"

namespace tandel {
namespace {

// The two bytes compress writes at the default level: deflate with a 32 KB window, level 2
// of the header's four levels.
constexpr std::uint8_t kZlibHeader[2] = {0x78, 0x9C};
// A full flush ends a piece with an empty stored block (at most 3 bits of block head padded to
// a byte, then 4 bytes) beyond what deflateBound allows for the compressed data.
constexpr std::size_t kFlushAllowance = 16;

std::optional<std::vector<std::uint8_t>> deflateWhole(std::span<const std::uint8_t> payload) {
    uLongf size = compressBound(uLong(payload.size()));
    std::vector<std::uint8_t> out;
    try {
        out.resize(size);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    if (compress2(out.data(), &size, payload.data(), uLong(payload.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK) {
        return std::nullopt;
    }
    out.resize(size);
    return out;
}

struct Piece {
    std::span<const std::uint8_t> input;
    bool last = false;
    std::vector<std::uint8_t> output;
    uLong adler = 0;
    bool done = false;
};

// Raw deflate of one piece: ended by a full flush, or by the stream's final block for the last.
bool deflatePiece(Piece& piece) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        return false;
    }
    bool ok = true;
    try {
        piece.output.resize(deflateBound(&z, uLong(piece.input.size())) + kFlushAllowance);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (ok) {
        z.next_in = const_cast<Bytef*>(piece.input.data());
        z.avail_in = uInt(piece.input.size());
        z.next_out = piece.output.data();
        z.avail_out = uInt(piece.output.size());
        const int result = deflate(&z, piece.last ? Z_FINISH : Z_FULL_FLUSH);
        ok = z.avail_in == 0 && (piece.last ? result == Z_STREAM_END : result == Z_OK) &&
             z.avail_out > 0;
        piece.output.resize(z.total_out);
    }
    deflateEnd(&z);
    piece.adler = adler32(adler32(0, nullptr, 0), piece.input.data(), uInt(piece.input.size()));
    return ok;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> deflatePayload(std::span<const std::uint8_t> payload,
                                                        WorkProgress* progress) {
    if (progress != nullptr) {
        progress->addToTotal(payload.size());
    }
    if (payload.size() <= kParallelThreshold) {
        std::optional<std::vector<std::uint8_t>> whole = deflateWhole(payload);
        if (progress != nullptr) {
            progress->advance(payload.size());
        }
        return whole;
    }

    std::vector<Piece> pieces;
    for (std::size_t at = 0; at < payload.size(); at += kParallelBlockSize) {
        Piece piece;
        piece.input = payload.subspan(at, std::min(kParallelBlockSize, payload.size() - at));
        piece.last = at + kParallelBlockSize >= payload.size();
        pieces.push_back(std::move(piece));
    }
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < pieces.size(); i = next++) {
            pieces[i].done = deflatePiece(pieces[i]);
            if (progress != nullptr) {
                progress->advance(pieces[i].input.size());
            }
        }
    };
    const std::size_t threads =
        std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), pieces.size());
    {
        std::vector<std::jthread> helpers;
        for (std::size_t i = 1; i < threads; ++i) {
            try {
                helpers.emplace_back(work);
            } catch (const std::system_error&) {
                break;  // the threads there are do all the pieces
            }
        }
        work();
    }

    std::size_t size = sizeof kZlibHeader + 4;
    for (const Piece& piece : pieces) {
        if (!piece.done) {
            return std::nullopt;
        }
        size += piece.output.size();
    }
    std::vector<std::uint8_t> stream;
    if (!resizeLargeBuffer(stream, size)) {
        return std::nullopt;
    }
    stream.assign(std::begin(kZlibHeader), std::end(kZlibHeader));
    uLong adler = adler32(0, nullptr, 0);
    for (Piece& piece : pieces) {
        stream.insert(stream.end(), piece.output.begin(), piece.output.end());
        std::vector<std::uint8_t>().swap(piece.output);
        adler = adler32_combine(adler, piece.adler, z_off_t(piece.input.size()));
    }
    for (int shift = 24; shift >= 0; shift -= 8) {
        stream.push_back(std::uint8_t(adler >> shift));
    }
    return stream;
}

}  // namespace tandel
