// The file menu's "最近打开": the last kLimit skins opened or saved, newest first, kept in the
// editor's settings so that they outlast the editor, and handed to the desktop's list of
// recently used files too.
#pragma once

#include <QObject>
#include <QStringList>
#include <filesystem>

class QMenu;

namespace tandel {

class RecentSkins : public QObject {
    Q_OBJECT
public:
    static constexpr int kLimit = 8;

    // settings: the editor's settings file, which keeps the list in its section "recent".
    explicit RecentSkins(std::filesystem::path settings, QObject* parent = nullptr);
    ~RecentSkins() override;
    // $XDG_CONFIG_HOME/tandel-skin-editor/settings.ini; empty without a home folder, and then
    // the list lasts as long as the editor.
    static std::filesystem::path DefaultSettings();

    // Each skin as its number and file name, the full path as its tooltip and accessible
    // description; disabled while the list is empty.
    QMenu* Menu() const { return menu_; }
    const QStringList& Paths() const { return paths_; }

    // The skin was opened or saved: first in the list.
    void Add(const QString& path);
    void Remove(const QString& path);

Q_SIGNALS:
    void Chosen(const QString& path);

private:
    void load();
    void store() const;
    void showInMenu();

    std::filesystem::path settings_;
    QStringList paths_;
    QMenu* menu_;
};

}  // namespace tandel
