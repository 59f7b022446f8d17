// The status bar drawn from the skin document itself, as the status page shows it in its edit
// area and the check wizard's status scene shows it in all item states: the background, the
// custom pictures and the item pictures at their boxes, with the engine's image layer but
// without an engine skin object.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "Canvas.h"
#include "RUZizod.h"
#include "SkinDocument.h"

namespace tandel {

// Decoded status bar pictures kept between drawings: the background (slot 61) and the five
// custom pictures (slots 81..85), whose animations advance by animation steps, and the item
// pictures (slots 62..80), each cut into its states.
class StatusPictureCache {
public:
    // Brings the background and custom pictures in step with the document: a slot whose bytes
    // changed since it was decoded is decoded again (absent when it has no bytes or they do not
    // decode); the others keep their picture and the frame their animation has reached.
    void reload(const SkinDocument& document);
    RUZizodGdi* background() const { return background_.picture.get(); }
    RUZizodGdi* custom(int slot) const;
    // Advances the animated background and custom pictures one frame; true when one moved.
    bool nextFrames();
    // Item picture slot 62..80 cut into its states, as many as whole frames of frameWidth it
    // holds (states receives the count, 0 when not one fits); decoded again only when the
    // slot's bytes or the count changed. Null when the slot is empty or does not decode.
    RUZizodGdi* item(const SkinDocument& document, int slot, int frameWidth, int& states);

private:
    struct Entry {
        std::unique_ptr<RUZizodGdi> picture;
        std::uint64_t revision = 0;
        bool decoded = false;
        int states = 0;
    };
    static void refresh(Entry& entry, const SkinDocument& document, int slot);

    Entry background_;
    std::array<Entry, 5> customs_;
    std::array<Entry, 19> items_;
};

// The picture drawn in place of slot n (62..85): in the status page's preview, items with
// several pictures show the selected one while that item is selected, else their first;
// in the check scene's row group g (0..2), their first, second and last picture.
int StatusPreviewPicture(int n, int selectedElement, int selectedSlot);
int StatusScenePicture(int n, int group);

// How a slot of the status bar came out: passed over (a picture out of range, not included or
// without a box), an item picture narrower than its element (no whole state; nothing drawn),
// or placed at its box, drawn when its picture is there.
enum class StatusPictureResult { PassedOver, NoWholeState, Placed };

// Draws picture p in place of slot n: a custom picture (n from 81) whole from the cache, an
// item picture's state `state`. The box is the element's, its position and size multiplied by
// scale from origin (x, y); box receives it.
StatusPictureResult DrawStatusPicture(const SkinDocument& document, StatusPictureCache& cache,
                                      Canvas& canvas, int n, int p, Point origin, double scale,
                                      int state, Rect& box);

// The check scene of the status bar: nine rows, three groups of item pictures (first, second,
// last mode picture) times three button states (normal, mouse over, pressed), each row the
// background with every included picture. The skin's sizes and the positions inside a row are
// multiplied by scale (the engine's DPI factor), the scene's own spacing (rows from x = 200,
// y = 20, 20 apart) by pixelRatio (screen pixels per window unit). The animated pictures show
// the frame their animation reached. Returns the extent drawn: the right edge of the rows and
// the height below the last row's gap.
Size DrawStatusScenes(const SkinDocument& document, StatusPictureCache& cache, Canvas& canvas,
                      double scale, double pixelRatio);

}  // namespace tandel
