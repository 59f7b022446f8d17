#include "PayloadDeflate.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "WorkProgress.h"

namespace tandel {
namespace {

// The two bytes zlib begins its stream with at a level: deflate with a 32 KB window, the
// header's level of four (0 for level 1, 2 for the default), and the check bits that make the
// pair a multiple of 31.
std::array<std::uint8_t, 2> zlibHeader(int level) {
    const int headerLevel = level == Z_DEFAULT_COMPRESSION ? 2
                            : level < 2                    ? 0
                            : level < 6                    ? 1
                            : level == 6                   ? 2
                                                           : 3;
    const unsigned method = 0x78;
    unsigned flags = unsigned(headerLevel) << 6;
    flags += (31 - (method * 256 + flags) % 31) % 31;
    return {std::uint8_t(method), std::uint8_t(flags)};
}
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

enum PieceState { kPending, kDone, kFailed };

struct Piece {
    std::span<const std::uint8_t> input;
    bool last = false;
    // Left uninitialised: deflate writes every byte that is read afterwards.
    std::unique_ptr<std::uint8_t[]> output;
    std::size_t outputSize = 0;
    uLong adler = 0;
    // Set by the thread that compressed the piece, read by the one that hands it on.
    std::atomic<int> state{kPending};
};

// Raw deflate of one piece: ended by a full flush, or by the stream's final block for the last.
bool deflatePiece(Piece& piece, int level) {
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        return false;
    }
    const std::size_t bound = deflateBound(&z, uLong(piece.input.size())) + kFlushAllowance;
    piece.output.reset(new (std::nothrow) std::uint8_t[bound]);
    bool ok = piece.output != nullptr;
    if (ok) {
        z.next_in = const_cast<Bytef*>(piece.input.data());
        z.avail_in = uInt(piece.input.size());
        z.next_out = piece.output.get();
        z.avail_out = uInt(bound);
        const int result = deflate(&z, piece.last ? Z_FINISH : Z_FULL_FLUSH);
        ok = z.avail_in == 0 && (piece.last ? result == Z_STREAM_END : result == Z_OK) &&
             z.avail_out > 0;
        piece.outputSize = z.total_out;
    }
    deflateEnd(&z);
    piece.adler = adler32(adler32(0, nullptr, 0), piece.input.data(), uInt(piece.input.size()));
    return ok;
}

// Compresses the pieces on every core and hands their streams to the sink in order.
class PieceDeflater {
public:
    PieceDeflater(std::span<const std::uint8_t> payload, int level, const ContentSink& sink,
                  WorkProgress* progress)
        // Empty data is one empty piece: the stream still needs its final block.
        : pieces_(std::max<std::size_t>(1, (payload.size() + kParallelBlockSize - 1) /
                                               kParallelBlockSize)),
          level_(level),
          sink_(sink),
          progress_(progress) {
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            const std::size_t at = i * kParallelBlockSize;
            pieces_[i].input = payload.subspan(at, std::min(kParallelBlockSize, payload.size() - at));
            pieces_[i].last = i + 1 == pieces_.size();
        }
    }

    bool run() {
        if (!sink_(zlibHeader(level_))) {
            return false;
        }
        const std::size_t threads = std::min<std::size_t>(
            std::max(1u, std::thread::hardware_concurrency()), pieces_.size());
        {
            std::vector<std::jthread> helpers;
            for (std::size_t i = 1; i < threads; ++i) {
                try {
                    helpers.emplace_back([this] { compressPieces(false); });
                } catch (const std::system_error&) {
                    break;  // the threads there are do all the pieces
                }
            }
            compressPieces(true);
        }
        handOnDonePieces();
        if (handedOn_ < pieces_.size()) {
            return false;
        }
        std::uint8_t trailer[4];
        for (int i = 0; i < 4; ++i) {
            trailer[i] = std::uint8_t(adler_ >> (24 - 8 * i));
        }
        return sink_(trailer);
    }

private:
    // The calling thread also hands on what is done after each of its pieces: the writing goes
    // on while the others compress.
    void compressPieces(bool handsOn) {
        for (std::size_t i = next_++; i < pieces_.size() && !stopped_; i = next_++) {
            const bool ok = deflatePiece(pieces_[i], level_);
            pieces_[i].state.store(ok ? kDone : kFailed, std::memory_order_release);
            if (!ok) {
                stopped_ = true;
            }
            if (progress_ != nullptr) {
                progress_->advance(pieces_[i].input.size());
            }
            if (handsOn) {
                handOnDonePieces();
            }
        }
    }

    // Only the calling thread hands on.
    void handOnDonePieces() {
        while (handedOn_ < pieces_.size() && !stopped_) {
            Piece& piece = pieces_[handedOn_];
            if (piece.state.load(std::memory_order_acquire) != kDone) {
                return;
            }
            if (!sink_(std::span(piece.output.get(), piece.outputSize))) {
                stopped_ = true;
                return;
            }
            piece.output.reset();
            adler_ = adler32_combine(adler_, piece.adler, z_off_t(piece.input.size()));
            ++handedOn_;
        }
    }

    std::vector<Piece> pieces_;
    int level_;
    const ContentSink& sink_;
    WorkProgress* progress_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> stopped_{false};
    std::size_t handedOn_ = 0;
    uLong adler_ = adler32(0, nullptr, 0);
};

}  // namespace

bool deflatePayload(std::span<const std::uint8_t> payload, const ContentSink& sink,
                    WorkProgress* progress) {
    if (payload.size() > kParallelThreshold) {
        return deflateInPieces(payload, Z_DEFAULT_COMPRESSION, sink, progress);
    }
    if (progress != nullptr) {
        progress->addToTotal(payload.size());
    }
    const std::optional<std::vector<std::uint8_t>> whole = deflateWhole(payload);
    if (progress != nullptr) {
        progress->advance(payload.size());
    }
    return whole && sink(*whole);
}

bool deflateInPieces(std::span<const std::uint8_t> data, int level, const ContentSink& sink,
                     WorkProgress* progress) {
    if (progress != nullptr) {
        progress->addToTotal(data.size());
    }
    return PieceDeflater(data, level, sink, progress).run();
}

}  // namespace tandel
