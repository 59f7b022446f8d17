/*
 * Builds and serves a skin's two root controls, a window control and a status control, each made
 * from a section of a parsed skin payload. A skin comes from one of three places: a payload handed
 * to LoadSkin, the installed skin file named by the settings (reloaded whenever UpdateSettings
 * receives different settings), or a built-in payload generated from the status settings. The
 * built-in payload is used when the installed file is absent, unreadable or lacks a usable window
 * section. Each load first calls Unload, builds into a fresh ParseContext and releases it once the
 * controls are created. Layout, Draw, mouse and the other calls then dispatch by root type to one
 * of the two controls.
 */
#include "InputSkin.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "Dpi.h"
#include "Environment.h"
#include "TextCodec.h"

namespace tandel {
namespace {

// What a window mode builds: the section of the payload it reads, the root control's type and
// id, and whether it is a vertical layout.
struct WindowMode {
    int section;
    int controlType;
    int controlId;
    bool vertical;
};

// Modes 4 and 5 build the candidate-only window when the text service can show the
// composition itself; installed skins keep its layouts in sections 4 and 86, editor payloads
// in the split sections 2 and 3.
WindowMode windowMode(int mode, bool installed) {
    // Checked anew at each call, so modes 4 and 5 follow the text service's state at the moment a
    // skin is loaded.
    const bool single = IsTextServiceReady();
    switch (mode) {
        case 1: return {1, 0, 0, true};
        case 2: return {2, 1, 12, false};
        case 3: return {3, 1, 12, true};
        // E.g. mode 4 with the service ready reads section 4 of an installed skin or section 2 of
        // a payload; without it, mode 4 takes mode 0's layout and mode 5 takes mode 1's.
        case 4:
            if (single) {
                return {installed ? 4 : 2, 4, 28, false};
            }
            return {0, 0, 0, false};
        case 5:
            if (single) {
                return {installed ? 86 : 3, 4, 28, true};
            }
            return {1, 0, 0, true};
        default: return {0, 0, 0, false};
    }
}

int normalisedMode(int mode) {
    // Anything outside 1 to 5 becomes 0, which windowMode maps to section 0, control type 0, id 0,
    // horizontal.
    return mode >= 1 && mode <= 5 ? mode : 0;
}

// The installed copy of the skin: the skin folder of the installed version, else the user's.
std::filesystem::path installedSkinPath(const SkinSettings& settings) {
    // The id is a fixed char array that need not be null-terminated; its length stops at the first
    // null or at the array's end.
    const std::size_t idLength =
        std::find(settings.skinId, settings.skinId + sizeof settings.skinId, '\0') -
        settings.skinId;
    if (idLength == 0) {
        return {};
    }
    // The id is read as UTF-8 and capped at 32 UTF-16 units before the extension is added.
    const std::u16string name =
        utf8ToUtf16(std::string_view(settings.skinId, idLength)).substr(0, 32) + u".tdskn";
    char16_t folder[260] = {};
    std::uint32_t count = 260;
    if (!ReadInstallDir(folder, &count)) {
        return {};
    }
    std::filesystem::path path =
        std::filesystem::path(std::u16string(folder)) / kVersionFolder / u"Skin" / name;
    // If the user folder cannot be read, the install path is kept and loadFile is left to fail on
    // it; the user path is not itself checked for existence.
    if (!FileExists(path.u16string().c_str())) {
        char16_t userFolder[260] = {};
        if (GetUserDataDir(userFolder, false)) {
            path = std::filesystem::path(std::u16string(userFolder)) / u"Skin" / name;
        }
    }
    return path;
}

}  // namespace

CInputSkinImpl::~CInputSkinImpl() {
    Unload();
    // The cache reads the settings of the object that initialised it last, while it lives.
    ResourceCache& cache = ResourceCache::Instance();
    // The pointer is cleared only while it still points at this object's settings, so another
    // object that initialised the cache later keeps its link.
    if (cache.settings == &settings_) {
        cache.settings = nullptr;
    }
}

int CInputSkinImpl::Initialize(PictureModule module) {
    // Only the first call on an object sets the cache's module and settings; later calls return 1
    // without touching them, even with a different module.
    if (initialized_ == 0) {
        initialized_ = 1;
        ResourceCache& cache = ResourceCache::Instance();
        cache.module = module;
        cache.settings = &settings_;
    }
    return 1;
}

int CInputSkinImpl::UpdateSettings(const SkinSettings* settings) {
    if (settings == nullptr) {
        return 0;
    }
    // The lock is held across the reload, so concurrent updates load one after another.
    std::lock_guard<std::mutex> guard(lock_);
    // A byte-wise comparison: identical settings skip the reload and return 0, so a caller can
    // tell whether anything was rebuilt.
    if (std::memcmp(settings, &settings_, sizeof settings_) == 0) {
        return 0;
    }
    settings_ = *settings;
    LoadInstalledSkin();
    return 1;
}

void CInputSkinImpl::Unload() {
    window_.reset();
    status_.reset();
    ResourceCache::Instance().releaseCache();
}

bool CInputSkinImpl::createWindow(ParseContext& context, int sectionId, int controlType,
                                  int controlId) {
    // An empty section means the skin lacks this layout, and false lets LoadInstalledSkin try a
    // nearer one; once the section exists, true is returned whatever CreateControl gives.
    std::span<const std::uint8_t> section = findSection(context, sectionId);
    if (section.empty()) {
        return false;
    }
    window_ = CreateControl(controlType, controlId);
    if (window_) {
        window_->Create(section, &context);
    }
    return true;
}

void CInputSkinImpl::createStatus(ParseContext& context) {
    // The status control is optional: a skin without its section leaves status_ empty.
    std::span<const std::uint8_t> section = findSection(context, kStatusId);
    if (section.empty()) {
        return;
    }
    status_ = CreateControl(5, 38);
    if (status_) {
        status_->Create(section, &context);
    }
}

int CInputSkinImpl::LoadSkin(int kind, std::span<const std::uint8_t> payload,
                             std::uint16_t entryCount, int customSkin) {
    return LoadSkin(kind, payload, entryCount, customSkin, nullptr);
}

int CInputSkinImpl::LoadSkin(int kind, std::span<const std::uint8_t> payload,
                             std::uint16_t entryCount, int customSkin,
                             const std::array<PictureKey, kSlotCount>* pictureKeys) {
    // Empty input returns 0 before Unload, so the current controls stay.
    if (payload.empty() || entryCount == 0) {
        return 0;
    }
    Unload();
    // The kind is normalised as a settings mode would be, and payloads use the non-installed
    // section numbers.
    const WindowMode mode = windowMode(normalisedMode(kind), false);
    if (kind == 5) {
        vertical_ = 1;
    }
    ParseContext context;
    // A payload that does not parse still returns 1, with both controls left empty by the Unload
    // above.
    if (!loadPayload(context, payload, entryCount, customSkin)) {
        return 1;
    }
    context.pictureKeys = pictureKeys;
    createWindow(context, mode.section, mode.controlType, mode.controlId);
    createStatus(context);
    release(context);
    return 1;
}

int CInputSkinImpl::LoadInstalledSkin() {
    // The cache keeps a slot's first picture and font, so the last skin's must go first.
    Unload();
    // E.g. settings mode 3 reads section 3 as a vertical layout; if the skin lacks it, section 1
    // with type 0 and id 0 is tried and vertical_ is set to 1.
    const int modeNumber = normalisedMode(settings_.windowMode);
    const WindowMode mode = windowMode(modeNumber, true);
    vertical_ = mode.vertical ? 1 : 0;
    const std::filesystem::path path = installedSkinPath(settings_);
    ParseContext context;
    if (!path.empty() && loadFile(context, path)) {
        bool built = createWindow(context, mode.section, mode.controlType, mode.controlId);
        if (!built) {
            // A skin without the layout asked for: the nearest one it has.
            switch (modeNumber) {
                case 2: built = createWindow(context, 0, 0, 0); break;
                case 3:
                    built = createWindow(context, 1, 0, 0);
                    vertical_ = 1;
                    break;
                // Modes 4 and 5 retry with the payload sections 2 and 3, keeping whatever control
                // type and id windowMode gave.
                case 4: built = createWindow(context, 2, mode.controlType, mode.controlId); break;
                case 5:
                    built = createWindow(context, 3, mode.controlType, mode.controlId);
                    vertical_ = 1;
                    break;
                default: break;
            }
        }
        // The status control alone does not count: a file without a buildable window section is
        // released and the built-in skin is loaded instead.
        if (built) {
            createStatus(context);
            release(context);
            return 1;
        }
        release(context);
    }
    // Reached when there is no skin id, no install folder, a file that does not load, or no usable
    // window section.
    return loadBuiltInSkin(modeNumber) ? 1 : 0;
}

bool CInputSkinImpl::loadBuiltInSkin(int windowMode) {
    // The built-in payload depends on the status settings and on CDPI's high-DPI flag, so it is
    // generated at each call.
    const std::vector<std::uint8_t> payload = buildBuiltInPayload(
        settings_.statusItemMask, settings_.statusStyle, CDPI::Instance().highDpi != 0);
    if (payload.empty()) {
        return false;
    }
    ParseContext context;
    if (!loadBuiltIn(context, payload, settings_.statusStyle == 1)) {
        return false;
    }
    // Qualified with the namespace because the parameter named windowMode hides the function.
    const WindowMode mode = tandel::windowMode(windowMode, false);
    createWindow(context, mode.section, mode.controlType, mode.controlId);
    createStatus(context);
    release(context);
    return true;
}

IControl* CInputSkinImpl::root(int type) const {
    switch (type) {
        case kRootWindow:
        case kRootInnerPart: return window_.get();
        case kRootStatus: return status_.get();
        default: return nullptr;
    }
}

int CInputSkinImpl::Layout(int type, ContextHead* context) {
    // kRootInnerPart maps to the window in root() but is refused here, as in Draw,
    // GetOuterMargins, OnTimer and both ResetAnimation calls; only GetRect serves it.
    IControl* control = type == kRootInnerPart ? nullptr : root(type);
    return control != nullptr ? control->Layout(context) : 0;
}

int CInputSkinImpl::Draw(int type, Canvas* canvas, const Rect* clip) {
    IControl* control = type == kRootInnerPart ? nullptr : root(type);
    if (canvas == nullptr || control == nullptr) {
        return 0;
    }
    return control->Draw(canvas, clip);
}

int CInputSkinImpl::OnMouse(int type, int message, int x, int y, int keys, MouseResult* result) {
    if (result == nullptr) {
        return 0;
    }
    // With a non-null result, the window and any unknown type return 1 whether or not a control
    // handled the message; only the status control's own return value is passed on.
    if (type == kRootWindow) {
        if (window_) {
            window_->OnMouse(message, x, y, keys, result);
        }
        return 1;
    }
    if (type == kRootStatus) {
        return status_ ? status_->OnMouse(message, x, y, keys, result) : 1;
    }
    return 1;
}

int CInputSkinImpl::GetRect(int type, Rect* out) {
    // The status control is asked for rect 0, the window for the root type itself, so kRootWindow
    // and kRootInnerPart can ask the same control for different rects.
    IControl* control = root(type);
    if (out == nullptr || control == nullptr) {
        return 0;
    }
    *out = control->GetRect(type == kRootStatus ? 0 : type);
    return 1;
}

int CInputSkinImpl::GetCaretOffset(Point* out) {
    if (out == nullptr || !window_) {
        return 0;
    }
    // Only the top-left corner of the returned rect is used as the caret offset.
    const Rect offset = window_->GetCaretOffset();
    *out = {offset.left, offset.top};
    return 1;
}

int CInputSkinImpl::GetOuterMargins(int type, Rect* out) {
    IControl* control = type == kRootInnerPart ? nullptr : root(type);
    if (out == nullptr || control == nullptr) {
        return 0;
    }
    *out = control->GetOuterMargins();
    return 1;
}

int CInputSkinImpl::OnTimer(int type, MouseResult* result) {
    IControl* control = type == kRootInnerPart ? nullptr : root(type);
    return control != nullptr ? control->OnTimer(result) : 0;
}

int CInputSkinImpl::ResetAnimation(int type) {
    IControl* control = type == kRootInnerPart ? nullptr : root(type);
    if (control == nullptr) {
        // With no control, the requested type is returned instead of 0, the success value.
        return type;
    }
    control->ResetAnimation();
    return 0;
}

int CInputSkinImpl::ResetAnimation2(int type) {
    IControl* control = type == kRootInnerPart ? nullptr : root(type);
    if (control == nullptr) {
        return type;
    }
    control->ResetAnimation2();
    return 0;
}

}  // namespace tandel
