// Marks the edits a page makes to the skin document while it lives as one step of the author's
// edit history, named for the Edit menu ("撤销 导入背景图片"). A step that leaves the document
// as it was is not recorded. Without a main window it marks nothing.
#pragma once

#include <QString>

#include "EditorHost.h"

namespace tandel {

class EditStep {
public:
    EditStep(IEditorHost* host, const QString& name, const void* typingIn = nullptr) : host_(host) {
        if (host_ != nullptr) {
            host_->BeginStep(name, typingIn);
        }
    }
    ~EditStep() {
        if (host_ != nullptr) {
            host_->EndStep();
        }
    }
    EditStep(const EditStep&) = delete;
    EditStep& operator=(const EditStep&) = delete;

private:
    IEditorHost* host_;
};

}  // namespace tandel
