// How far a long piece of work has come, shared between the thread that does it and the thread
// that shows it, and the request to stop it early. The worker counts units (bytes) of a total it
// announces; the watcher reads the fraction whenever it likes.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace tandel {

class WorkProgress {
public:
    // Adds to the units the work is known to have in all.
    void addToTotal(std::uint64_t units) { total_.fetch_add(units, std::memory_order_relaxed); }
    void advance(std::uint64_t units) { done_.fetch_add(units, std::memory_order_relaxed); }
    // 0 before anything is done, 1 when all of the total is.
    double fraction() const {
        const std::uint64_t total = total_.load(std::memory_order_relaxed);
        const std::uint64_t done = done_.load(std::memory_order_relaxed);
        return total == 0 ? 0.0 : std::min(1.0, double(done) / double(total));
    }

    // Asks the work to stop at its next chance; work that may not stop ignores it.
    void cancel() { cancelled_.store(true, std::memory_order_relaxed); }
    bool cancelled() const { return cancelled_.load(std::memory_order_relaxed); }

private:
    std::atomic<std::uint64_t> done_{0};
    std::atomic<std::uint64_t> total_{0};
    std::atomic<bool> cancelled_{false};
};

}  // namespace tandel
