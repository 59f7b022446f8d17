/*
 * Records a file in the desktop's shared recently-used list, an XBEL bookmark file handled through
 * GLib's GBookmarkFile. AddRecentlyUsed loads the list, sets the file's entry with its MIME type
 * and the program that used it, and writes the list back. The three deleters let unique_ptr free
 * the GLib objects on every return.
 */
#include "RecentlyUsed.h"

#include <glib.h>

#include <memory>

#include "Xdg.h"

namespace tandel::platform {
namespace {

struct BookmarksFree {
    void operator()(GBookmarkFile* bookmarks) const { g_bookmark_file_free(bookmarks); }
};
struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
struct TextFree {
    void operator()(gchar* text) const { g_free(text); }
};

}  // namespace

std::filesystem::path RecentlyUsedList() {
    const std::optional<std::filesystem::path> data =
        XdgBaseFolder("XDG_DATA_HOME", std::filesystem::path(".local") / "share");
    // Gives an empty path when no data folder is found, which AddRecentlyUsed treats as a failure.
    return data ? *data / "recently-used.xbel" : std::filesystem::path();
}

bool AddRecentlyUsed(const std::filesystem::path& file, const std::string& mimeType,
                     const std::string& program) {
    const std::filesystem::path list = RecentlyUsedList();
    if (list.empty()) {
        return false;
    }
    std::unique_ptr<GBookmarkFile, BookmarksFree> bookmarks(g_bookmark_file_new());
    GError* error = nullptr;
    // A missing list is started; one that cannot be read is left alone rather than replaced.
    if (!g_bookmark_file_load_from_file(bookmarks.get(), list.c_str(), &error)) {
        // Takes ownership before the check, so the error is freed on both paths.
        std::unique_ptr<GError, ErrorFree> failure(error);
        if (!g_error_matches(error, G_FILE_ERROR, G_FILE_ERROR_NOENT)) {
            return false;
        }
    }
    error = nullptr;
    // The URI is the bookmark's key; g_filename_to_uri fails on a relative path, and that failure
    // returns false.
    std::unique_ptr<gchar, TextFree> uri(g_filename_to_uri(file.c_str(), nullptr, &error));
    if (!uri) {
        g_error_free(error);
        return false;
    }
    g_bookmark_file_set_mime_type(bookmarks.get(), uri.get(), mimeType.c_str());
    // In a desktop exec line, %u stands for the file's URI when the program is started from the
    // list.
    const std::string exec = program + " %u";
    // Counts one more use by the program, stamped now.
    g_bookmark_file_add_application(bookmarks.get(), uri.get(), program.c_str(), exec.c_str());
    std::error_code made;
    // The folder may be missing when the list is new; any error here is not checked, and only the
    // write's result is returned.
    std::filesystem::create_directories(list.parent_path(), made);
    error = nullptr;
    if (!g_bookmark_file_to_file(bookmarks.get(), list.c_str(), &error)) {
        g_error_free(error);
        return false;
    }
    return true;
}

}  // namespace tandel::platform
