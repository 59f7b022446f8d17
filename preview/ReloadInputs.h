// What reloading an engine object of the preview reads: loading a payload with a window kind and
// laying the result out against a scenario, with the host's settings the engine holds then. Equal inputs build the same object, so the preview
// reloads only the objects whose inputs changed, whatever changed them (a page, a guide drag, a
// document put back whole). The load of a window kind reads its own window section, the cloud
// pictures, the status bar's section and any picture, but never the other kinds' window
// sections: an edit of one window kind leaves the objects of the others as they are.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "PictureKey.h"
#include "SkinFile.h"
#include "SkinSettings.h"

namespace tandel {

class ISchemeInfo;

class ReloadInputs {
public:
    // kind: 0..3, the window section the load builds; keys: the keys of the payload's pictures
    // by slot, as the load is handed them.
    ReloadInputs(std::span<const std::uint8_t> payload, std::uint16_t entryCount,
                 const std::array<PictureKey, kSlotCount>& keys, int kind,
                 const ISchemeInfo* scenario);

    bool operator==(const ReloadInputs&) const = default;

private:
    // A directory entry the load may read, by content: a section's bytes, a picture's key.
    struct Entry {
        std::uint16_t id;
        std::uint16_t type;
        PictureKey picture;
        std::vector<std::uint8_t> section;
        bool operator==(const Entry&) const = default;
    };
    // The engine's scaling, which the load applies to pictures and sizes.
    struct Scaling {
        double scale;
        double halfScale;
        std::int32_t enabled;
        std::int32_t highDpi;
        bool operator==(const Scaling&) const = default;
    };

    int kind_;
    const ISchemeInfo* scenario_;
    Scaling scaling_;
    // The theme and the built-in status bar's variant come from them; none without a host.
    std::optional<std::array<std::uint8_t, sizeof(SkinSettings)>> settings_;
    std::vector<Entry> entries_;
};

}  // namespace tandel
