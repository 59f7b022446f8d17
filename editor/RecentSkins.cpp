/*
 * Keeps the recent-skins list in memory, in the settings file's "recent" section and in a menu.
 * The constructor loads the list and then builds the menu; Add and Remove change paths_, then
 * store and rebuild. Every menu item emits Chosen with its path. An empty settings path turns
 * loading and storing off, so the list lives only as long as the object.
 */
#include "RecentSkins.h"

#include <QDir>
#include <QMenu>
#include <optional>
#include <string>
#include <vector>

#include "IniFile.h"
#include "RecentSkinAction.h"
#include "RecentlyUsed.h"
#include "Xdg.h"

namespace tandel {
namespace {

const std::u16string kSection = u"recent";

std::u16string entryName(int index) {
    // Names are single characters from "1": index 0 is "1" and index 7 is "8", which kLimit keeps
    // within range.
    return std::u16string(1, char16_t(u'1' + index));
}

// Whether the settings file can hold the path so that it reads back the same.
bool storable(const QString& path) {
    return !path.contains(QLatin1Char('\n')) && !path.contains(QLatin1Char('\r')) &&
           path.trimmed() == path;
}

}  // namespace

RecentSkins::RecentSkins(std::filesystem::path settings, QObject* parent)
    : QObject(parent),
      settings_(std::move(settings)),
      menu_(new QMenu(QStringLiteral("最近打开"))) {
    load();
    showInMenu();
}

RecentSkins::~RecentSkins() {
    delete menu_;
}

std::filesystem::path RecentSkins::DefaultSettings() {
    const std::optional<std::filesystem::path> config =
        platform::XdgBaseFolder("XDG_CONFIG_HOME", ".config");
    return config ? *config / "tandel-skin-editor" / "settings.ini" : std::filesystem::path();
}

void RecentSkins::Add(const QString& path) {
    // Removing first moves a path already listed to the front instead of listing it twice; the
    // list is then cut back to kLimit.
    paths_.removeAll(path);
    paths_.prepend(path);
    while (paths_.size() > kLimit) {
        paths_.removeLast();
    }
    store();
    showInMenu();
    platform::AddRecentlyUsed(path.toStdString(), "application/x-tandel-skin",
                              "tandel-skin-editor");
}

void RecentSkins::Remove(const QString& path) {
    // The file and menu are only touched when something was removed.
    if (paths_.removeAll(path) > 0) {
        store();
        showInMenu();
    }
}

void RecentSkins::load() {
    if (settings_.empty()) {
        return;
    }
    const std::optional<platform::IniFile> file = platform::IniFile::Load(settings_);
    const platform::IniSection* section = file ? file->Find(kSection) : nullptr;
    // Entries are read in order "1" to "8"; missing ones read as empty, which like any relative
    // path is skipped, as is a duplicate.
    for (int i = 0; section != nullptr && i < kLimit; ++i) {
        const platform::IniEntry* entry = section->Find(entryName(i));
        const QString path = entry ? QString::fromStdU16String(entry->value) : QString();
        if (QDir::isAbsolutePath(path) && !paths_.contains(path)) {
            paths_ << path;
        }
    }
}

void RecentSkins::store() const {
    if (settings_.empty()) {
        return;
    }
    std::vector<platform::IniEntry> entries;
    for (const QString& path : paths_) {
        if (storable(path)) {
            // Names are given over stored paths only, so a path that cannot be stored leaves no
            // gap in the numbering.
            entries.push_back({entryName(int(entries.size())), path.toStdU16String()});
        }
    }
    // Every kLimit name is written, unused ones empty, and load skips those empty values.
    while (entries.size() < std::size_t(kLimit)) {
        entries.push_back({entryName(int(entries.size())), {}});
    }
    platform::StoreIniEntries(settings_, kSection, entries);
}

void RecentSkins::showInMenu() {
    // clear deletes the old items, which the menu owns, before the new ones are added.
    menu_->clear();
    for (qsizetype i = 0; i < paths_.size(); ++i) {
        auto* item = new RecentSkinAction(int(i + 1), paths_[i], menu_);
        menu_->addAction(item);
        // The path is the slot's own: choosing may rebuild the menu, and the item with it.
        connect(item, &QAction::triggered, this, [this, path = paths_[i]] { Q_EMIT Chosen(path); });
    }
    menu_->setToolTipsVisible(true);
    // Both the menu and the action that opens it are disabled while the list is empty.
    menu_->setEnabled(!paths_.isEmpty());
    menu_->menuAction()->setEnabled(!paths_.isEmpty());
}

}  // namespace tandel
