// What applying skins to the user's Fcitx 5 replaced, kept so that it can be taken back: before
// the first apply changes anything, classicui.conf as it was, and every theme folder an apply
// replaces or makes. Several applies in a row are taken back to the state before the first; the
// kept state is a folder of files, so it outlives the editor.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tandel::fcitx {

class ApplyHistory {
public:
    explicit ApplyHistory(std::filesystem::path folder) : folder_(std::move(folder)) {}
    // $XDG_STATE_HOME/tandel-skin-editor/fcitx5-before-apply; nothing without a home folder.
    static std::optional<ApplyHistory> Default();

    const std::filesystem::path& Path() const { return folder_; }
    // Whether an apply has something to take back.
    bool HasKept() const;

    // Before an apply writes: keeps classicui.conf's text (conf: the file itself, text its
    // content, existed whether it was there) the first time, and the theme folder the first
    // time an apply touches it. False, with why, when they could not be kept: then the apply
    // must not go on.
    bool KeepBefore(const std::filesystem::path& conf, const std::string& text, bool existed,
                    const std::filesystem::path& themeFolder, std::string* why);
    // What the apply wrote into classicui.conf, to tell later whether anyone else changed it.
    bool Wrote(const std::string& text, std::string* why);

    // Puts back what the first apply replaced: classicui.conf byte for byte when nobody else
    // changed it since (else its Theme, DarkTheme and Vertical Candidate List lines), the
    // folders it replaced, and none of those it made. The kept state goes. False, with why,
    // when nothing was kept or it could not be put back.
    bool TakeBack(std::string* why);

private:
    std::filesystem::path folder_;
};

}  // namespace tandel::fcitx
