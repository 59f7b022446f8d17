// A page whose tree holds a node for each custom picture the document uses: emptied when the
// document becomes a new skin, rebuilt from the document when it is replaced by an opened one
// or put back by an undo or a redo.
#pragma once

namespace tandel {

class ITreePage {
public:
    virtual ~ITreePage() = default;
    // The tree of a new skin: no custom picture nodes, every number free; the page refreshed.
    virtual void ResetAfterNew() = 0;
    // The tree emptied, then a node for each custom picture the document uses.
    virtual void RebuildAfterOpen() = 0;
    // After an undo or a redo: the custom picture nodes rebuilt from the document, the node
    // picked kept while it is still there (else the layout's first), and every field and
    // picture shown anew. The document stays as it is.
    virtual void ReloadKeepingSelection() = 0;
};

}  // namespace tandel
