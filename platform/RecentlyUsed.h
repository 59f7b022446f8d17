// The desktop's list of recently used files ($XDG_DATA_HOME/recently-used.xbel), which file
// managers and file dialogs read. It is written through GLib's bookmark file, whose format and
// locking the other programs share.
#pragma once

#include <filesystem>
#include <string>

namespace tandel::platform {

// Adds the file, or marks it used again, as used by this program now. False when the list
// cannot be written.
bool AddRecentlyUsed(const std::filesystem::path& file, const std::string& mimeType,
                     const std::string& program);

// $XDG_DATA_HOME/recently-used.xbel; empty without a home folder.
std::filesystem::path RecentlyUsedList();

}  // namespace tandel::platform
