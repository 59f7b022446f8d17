/*
 * Wraps one engine skin object: it loads from a document's payload or from installed settings,
 * lays a root out against a context, and bumps revision_ after each layout and after each
 * animation step that changed something. Because loads overwrite the shared resource cache, each
 * load copies the cache into resources_, and drawing copies it back first.
 */
#include "PreviewObject.h"

#include "BuiltInPictures.h"

namespace tandel {

void PreviewObject::reload(const SkinDocument& document, int kind, int root, ContextHead& context,
                           const ISchemeInfo* scenario) {
    // Without a payload the last skin stays, but loaded_ is cleared so that the next payload is
    // loaded whatever it holds.
    if (document.payload().empty()) {
        loaded_.reset();
        useResources();
        layOut(root, context);
        return;
    }
    ReloadInputs inputs(document.payload(), document.header.entryCount,
                        document.payloadPictureKeys(), kind, scenario);
    // Same payload, entry count, picture keys, kind and scenario: nothing is loaded or laid out,
    // and the revision stays.
    if (loaded_ == inputs) {
        return;
    }
    engine_.LoadSkin(kind, document.payload(), document.header.entryCount, 1,
                     &document.payloadPictureKeys());
    loaded_ = std::move(inputs);
    layOut(root, context);
    keepResources();
}

void PreviewObject::loadInstalled(const SkinSettings& settings, int root, ContextHead& context) {
    engine_.Initialize(&builtInPicture);
    engine_.UpdateSettings(&settings);
    loaded_.reset();
    layOut(root, context);
    keepResources();
}

void PreviewObject::layOut(int root, ContextHead& context) {
    engine_.Layout(root, &context);
    ++revision_;
}

void PreviewObject::draw(int root, Canvas& canvas) {
    useResources();
    engine_.Draw(root, &canvas, nullptr);
}

bool PreviewObject::stepAnimation(int root) {
    if (engine_.OnTimer(root, nullptr) == 0) {
        return false;
    }
    ++revision_;
    return true;
}

void PreviewObject::keepResources() {
    const ResourceCache& cache = ResourceCache::Instance();
    resources_ = {cache.colours, cache.fonts, cache.imageScale};
}

void PreviewObject::useResources() const {
    ResourceCache& cache = ResourceCache::Instance();
    cache.colours = resources_.colours;
    cache.fonts = resources_.fonts;
    cache.imageScale = resources_.imageScale;
}

}  // namespace tandel
