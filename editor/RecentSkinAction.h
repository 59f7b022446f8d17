// One skin of the "最近打开" menu: its number and file name, the full path as its tooltip and,
// for screen readers, as its accessible description, which Qt's own menu items do not carry.
#pragma once

#include <QAction>

namespace tandel {

class RecentSkinAction : public QAction {
    Q_OBJECT
public:
    // number: 1 for the newest.
    RecentSkinAction(int number, const QString& path, QObject* parent);
    const QString& Path() const { return path_; }

private:
    QString path_;
};

}  // namespace tandel
