// The pictures of a skin being opened, made ready for the preview where the file is read: their
// keys worked out, each decoded into the engine's picture store and, on a screen whose DPI the
// engine scales pictures for, scaled into its resample cache. The preview's first load of the
// skin, on the window's thread, then finds every picture decoded and scaled and takes copies
// that share their pixels. Both keep the prepared pictures at least as long as this is held.
#pragma once

#include <memory>
#include <vector>

#include "PictureStore.h"

namespace tandel {

struct OpenedSkinFile;
class WorkProgress;

class PreparedPictures {
public:
    PreparedPictures() = default;
    // Sets the file's picture keys and decodes its pictures, and scales the still ones by
    // pictureScale (the engine's scale for a skin file's pictures) unless it is 1, counting
    // their bytes as work done; stops between pictures when the work is cancelled.
    static PreparedPictures prepare(OpenedSkinFile& file, WorkProgress* progress,
                                    double pictureScale = 1.0);

private:
    std::vector<SharedBytes> held_;
    std::vector<std::unique_ptr<RUZizodGdi>> scaled_;
};

}  // namespace tandel
