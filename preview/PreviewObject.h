// One engine skin object of the preview with what belongs to it outside the engine. The objects
// share one resource cache whose colours, fonts and picture scale every load sets anew (the input
// method has one object at a time), so each object keeps its own after its load and puts them
// back before it lays out or draws. It is reloaded only when its load would read something
// else than the last one did, and it counts the changes to what it draws.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "InputSkin.h"
#include "ReloadInputs.h"
#include "SkinDocument.h"

namespace tandel {

class PreviewObject {
public:
    // Loads the document's payload with the window kind and lays the root out against the
    // context, unless the last load read the same inputs. Without a payload the object keeps
    // its skin and is laid out again.
    void reload(const SkinDocument& document, int kind, int root, ContextHead& context,
                const ISchemeInfo* scenario);
    // Loads what the input method would show for these settings and lays the root out.
    void loadInstalled(const SkinSettings& settings, int root, ContextHead& context);
    // Draws the root, in the object's own resources.
    void draw(int root, Canvas& canvas);
    // The animation step of the root; true when the drawing changed.
    bool stepAnimation(int root);
    // Changes whenever what the object draws may have changed.
    std::uint64_t revision() const { return revision_; }
    CInputSkinImpl& engine() { return engine_; }

private:
    struct Resources {
        std::array<std::uint32_t, ResourceCache::kColourCount> colours{};
        std::array<std::optional<Font>, ResourceCache::kFontCount> fonts;
        double imageScale = 1.0;
    };
    void layOut(int root, ContextHead& context);
    void keepResources();
    void useResources() const;

    CInputSkinImpl engine_;
    Resources resources_;
    std::optional<ReloadInputs> loaded_;
    std::uint64_t revision_ = 0;
};

}  // namespace tandel
