// How a reader or writer hands back the reason it refused, to callers that asked for one.
#pragma once

#include <string>
#include <system_error>
#include <utility>

namespace tandel {

// Stores reason in *why when the caller passed somewhere for it; false, for `return refuse(...)`.
inline bool refuse(std::string* why, std::string reason) {
    if (why != nullptr) {
        *why = std::move(reason);
    }
    return false;
}

// The text of an errno value, safe to call on any thread.
inline std::string reasonOf(int error) {
    return std::error_code(error, std::generic_category()).message();
}

}  // namespace tandel
