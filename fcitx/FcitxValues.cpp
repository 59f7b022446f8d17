/*
 * Parses and writes Fcitx 5 theme values the way Fcitx itself reads them: colours as "#RRGGBB" or
 * "#RRGGBBAA" hex or as three decimal channels, integers by the rule of the chosen version, and
 * booleans only as "True" or "False". The version is taken from the installed libFcitx5Core file
 * name, looked up once and kept, else 5.1. The helpers in the unnamed namespace serve the colour
 * reader.
 */
#include "FcitxValues.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tandel::fcitx {
namespace {

// Fcitx's charutils::isspace.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c) {
    // Only called on characters isHexDigit accepted; OR-ing 0x20 lowers an uppercase letter, so
    // 'B' and 'b' both give 11.
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// One "%hu" of sscanf: blanks, an optional sign, decimal digits; the value as strtoul gives it
// (ULONG_MAX when it overflows, negated when it has a minus) cut to 16 bits.
std::optional<unsigned short> scanUnsignedShort(std::string_view& text) {
    std::size_t at = 0;
    while (at < text.size() && isBlank(text[at])) {
        ++at;
    }
    // strtoul needs a NUL-terminated string, so the rest is copied. For example, "-1" gives
    // ULONG_MAX, which the cast cuts to 65535 and clamped later turns into 255.
    const std::string rest(text.substr(at));
    errno = 0;
    char* end = nullptr;
    const unsigned long value = std::strtoul(rest.c_str(), &end, 10);
    if (end == rest.c_str()) {
        return std::nullopt;
    }
    // Drops the blanks and digits just read, so the next channel is scanned from right after them.
    text.remove_prefix(at + std::size_t(end - rest.c_str()));
    return static_cast<unsigned short>(value);
}

std::uint8_t clamped(unsigned short value) {
    // A channel above 255, such as 300, becomes 255.
    return std::uint8_t(value <= 255 ? value : 255);
}

}  // namespace

std::string_view versionName(FcitxVersion version) {
    return version == FcitxVersion::V5_0 ? "5.0" : "5.1";
}

std::optional<FcitxVersion> versionNamed(std::string_view name) {
    if (name == "5.0") {
        return FcitxVersion::V5_0;
    }
    if (name == "5.1") {
        return FcitxVersion::V5_1;
    }
    return std::nullopt;
}

std::optional<FcitxVersion> installedFcitxVersion() {
    namespace fs = std::filesystem;
    constexpr std::string_view kPrefix = "libFcitx5Core.so.5.";
    for (const char* folder : {"/usr/lib/x86_64-linux-gnu", "/usr/lib64", "/usr/lib",
                               "/usr/local/lib", "/usr/lib/aarch64-linux-gnu"}) {
        std::error_code error;
        // A folder that cannot be opened sets error, which ends its loop and moves on to the next
        // folder.
        for (fs::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            const std::string name = it->path().filename().string();
            // The first match in the first folder decides. "so.5.0" and "so.5.0.3" mean 5.0;
            // "so.5.1.2", "so.5.10" or "so.5.01" mean 5.1.
            if (name.starts_with(kPrefix) && name.size() > kPrefix.size()) {
                return name[kPrefix.size()] == '0' && (name.size() == kPrefix.size() + 1 ||
                                                       name[kPrefix.size() + 1] == '.')
                           ? FcitxVersion::V5_0
                           : FcitxVersion::V5_1;
            }
        }
    }
    return std::nullopt;
}

FcitxVersion defaultFcitxVersion() {
    // Looked up once: the installed Fcitx does not change under a running program.
    static const FcitxVersion version = installedFcitxVersion().value_or(FcitxVersion::V5_1);
    return version;
}

std::optional<Rgba> readFcitxColour(std::string_view text) {
    // Anything after an embedded NUL is ignored, as a C string reader would see it.
    text = text.substr(0, text.find('\0'));
    std::size_t at = 0;
    while (at < text.size() && isBlank(text[at])) {
        ++at;
    }
    if (at < text.size() && text[at] == '#') {
        const std::string_view digits = text.substr(at + 1);
        std::size_t length = 0;
        while (length < digits.size() && isHexDigit(digits[length])) {
            ++length;
        }
        // The hex run must be exactly 6 or 8 digits long, so "#fff" fails. Characters after the
        // run are allowed, so "#ff0000 x" reads as red.
        if (length != 6 && length != 8) {
            return std::nullopt;
        }
        auto channel = [&](std::size_t i) {
            return std::uint8_t(hexValue(digits[2 * i]) * 16 + hexValue(digits[2 * i + 1]));
        };
        return Rgba{channel(0), channel(1), channel(2), length == 8 ? channel(3) : std::uint8_t(255)};
    }
    // Without a '#', three decimal channels are read: "255 128 0" gives r=255, g=128, b=0 with
    // alpha 255.
    unsigned short channels[3];
    for (unsigned short& channel : channels) {
        std::optional<unsigned short> value = scanUnsignedShort(text);
        if (!value) {
            return std::nullopt;
        }
        channel = *value;
    }
    return Rgba{clamped(channels[0]), clamped(channels[1]), clamped(channels[2]), 255};
}

std::string fcitxColourText(Rgba colour) {
    char text[10];
    // Always writes alpha as well, e.g. {255,0,0,255} becomes "#ff0000ff"; the 10 bytes hold the
    // '#', eight digits and the NUL.
    std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", colour.r, colour.g, colour.b, colour.a);
    return text;
}

std::optional<int> readFcitxInt(std::string_view text, FcitxVersion version) {
    if (version == FcitxVersion::V5_1) {
        int value = 0;
        // from_chars takes no leading blanks or '+' and ignores anything after the digits, so
        // "12px" reads 12 while " 12" fails.
        if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc()) {
            return std::nullopt;
        }
        return value;
    }
    // std::stoi: strtol on the C string, then a range check for int.
    const std::string c(text.substr(0, text.find('\0')));
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(c.c_str(), &end, 10);
    // Leading blanks and a sign are accepted, and a long that does not fit in an int is refused;
    // "abc" fails.
    if (end == c.c_str() || errno == ERANGE || value < INT_MIN || value > INT_MAX) {
        return std::nullopt;
    }
    return int(value);
}

std::optional<bool> readFcitxBool(std::string_view text) {
    // The match is exact and case-sensitive, so "true" is refused.
    if (text == "True") {
        return true;
    }
    if (text == "False") {
        return false;
    }
    return std::nullopt;
}

}  // namespace tandel::fcitx
