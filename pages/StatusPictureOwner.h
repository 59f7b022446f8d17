// The status page as its sub-pages see it: it holds the custom picture nodes and the decoded
// pictures it draws the status bar from.
#pragma once

#include "ElementPage.h"

namespace tandel {

class IStatusPictureOwner : public ICustomPictureOwner {
public:
    // With reload, brings the decoded pictures in step with the document; then the status bar
    // is rebuilt and redrawn. 0 without a main window.
    virtual int ReloadStatusPictures(bool reload) = 0;
};

}  // namespace tandel
