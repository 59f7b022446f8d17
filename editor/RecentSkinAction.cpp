/*
 * Gives each recent-skin menu item an accessible interface that screen readers can query, carrying
 * the full path as its description. The first action built installs a factory process-wide; Qt
 * then asks that factory whenever it needs an object's interface, and the factory answers only for
 * RecentSkinAction, wrapping it in RecentSkinAccessible. That wrapper reads name, description,
 * position and state live from the action and the menu showing it.
 */
#include "RecentSkinAction.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>

namespace tandel {
namespace {

// The text without its mnemonic marks, as it shows: "&1 a&&b" is "1 a&b".
QString shownText(const QString& text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A "&" takes the next character literally, so "&&" shows as one "&"; a lone "&" at the
        // very end is kept.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
        }
        shown += text[i];
    }
    return shown;
}

// A menu item as Qt's own, plus the description.
class RecentSkinAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit RecentSkinAccessible(RecentSkinAction* action) : action_(action) {}

    // action_ is a QPointer, null once the action is destroyed, so every method checks it.
    bool isValid() const override { return action_ != nullptr; }
    QObject* object() const override { return action_; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(menu());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override {
        if (action_ == nullptr) {
            return {};
        }
        switch (kind) {
            case QAccessible::Name: return shownText(action_->text());
            case QAccessible::Description: return QDir::toNativeSeparators(action_->Path());
            default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        QMenu* shownIn = menu();
        if (shownIn == nullptr || action_ == nullptr) {
            return {};
        }
        const QRect area = shownIn->actionGeometry(action_);
        // actionGeometry is in menu coordinates; accessibility wants screen coordinates.
        return {shownIn->mapToGlobal(area.topLeft()), area.size()};
    }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override {
        QAccessible::State state;
        QMenu* shownIn = menu();
        state.disabled = action_ == nullptr || !action_->isEnabled();
        // The item counts as invisible whenever its menu is not shown, and as focused while it is
        // the menu's active action.
        state.invisible = shownIn == nullptr || !shownIn->isVisible();
        state.focused = shownIn != nullptr && shownIn->activeAction() == action_;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // Only the action interface is offered; every other type gives null.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        // A disabled action ignores the press, as a disabled menu item does.
        if (name == pressAction() && action_ != nullptr && action_->isEnabled()) {
            action_->trigger();
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QMenu* menu() const {
        if (action_ == nullptr) {
            return nullptr;
        }
        // Of the widgets the action is added to, the first menu found is the one used.
        for (QObject* user : action_->associatedObjects()) {
            if (auto* shownIn = qobject_cast<QMenu*>(user)) {
                return shownIn;
            }
        }
        return nullptr;
    }

    QPointer<RecentSkinAction> action_;
};

QAccessibleInterface* recentSkinAccessible(const QString& className, QObject* object) {
    // Only an exact match of RecentSkinAction's class name gets an interface; null lets Qt fall
    // back to its other factories and its default.
    if (className != QLatin1String(RecentSkinAction::staticMetaObject.className())) {
        return nullptr;
    }
    // The static_cast relies on that class-name match.
    return new RecentSkinAccessible(static_cast<RecentSkinAction*>(object));
}

}  // namespace

RecentSkinAction::RecentSkinAction(int number, const QString& path, QObject* parent)
    : QAction(QStringLiteral("&%1 %2").arg(number).arg(
                  QFileInfo(path).fileName().replace(QLatin1Char('&'), QStringLiteral("&&"))),
              parent),
      path_(path) {
    // A function-local static is initialised once, so however many actions are built, the factory
    // is installed once.
    static const bool installed = [] {
        QAccessible::installFactory(&recentSkinAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setToolTip(QDir::toNativeSeparators(path));
}

}  // namespace tandel
