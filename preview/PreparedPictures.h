// The pictures of a skin being opened, made ready for the preview where the file is read: their
// keys worked out and each decoded into the engine's picture store. The preview's first load of
// the skin, on the window's thread, then finds every picture decoded and takes a copy that
// shares its pixels. The store keeps the prepared pictures at least as long as this is held.
#pragma once

#include <vector>

#include "PictureStore.h"

namespace tandel {

struct OpenedSkinFile;
class WorkProgress;

class PreparedPictures {
public:
    PreparedPictures() = default;
    // Sets the file's picture keys and decodes its pictures, counting their bytes as work done;
    // stops between pictures when the work is cancelled.
    static PreparedPictures prepare(OpenedSkinFile& file, WorkProgress* progress);

private:
    std::vector<SharedBytes> held_;
};

}  // namespace tandel
