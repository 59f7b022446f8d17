// How element pages are bound to an element and whom their changes reach.
#include <gtest/gtest.h>

#include "ElementPage.h"
#include "RecordingHost.h"

namespace tandel::testing {
namespace {

// An input-window page: holds element pages and reloads the element's picture on updates.
class HoldingPage : public CPageBase, public IElementPageOwner {
public:
    // Both overrides report success unconditionally, so the holder's part in the chain is only its
    // update hook below.
    int Apply() override { return 1; }
    int Refresh() override { return 1; }
    // Counts the reload before passing the update on with NotifyUpdate, so the test can tell the
    // holder was reached on the way to the window.
    void UpdateFromElementPage() override {
        ++reloads;
        NotifyUpdate();
    }
    int reloads = 0;
};

class ElementPageProbe : public CElementPage {
public:
    int Apply() override { return 1; }
    // Returns 0 while unbound, which lets the test see binding through Refresh as well as Bound().
    int Refresh() override { return Bound() ? 1 : 0; }
    // These two expose the page's protected notifiers: a full change with update, and a spin.
    void edit() { NotifyChangedAndUpdate(); }
    void spin() { NotifySpun(); }
};

class AreaPageProbe : public ElementPageProbe {
protected:
    // Keys the binding on the control id. The cases below show the base page following the picture
    // slot, so {3, -1} binds only this page and {-1, 9} only the other.
    std::int32_t BindingKey() const override { return Binding().controlId; }
};

TEST(ElementPage, IsBoundOnlyToAnElementWithANonNegativeKey) {
    ElementPageProbe picturePage;
    AreaPageProbe areaPage;
    EXPECT_FALSE(picturePage.Bound());
    EXPECT_EQ(picturePage.Refresh(), 0) << "unbound";

    const struct {
        std::int32_t controlId, pictureSlot;
        bool pictureBound, areaBound;
    } cases[] = {
        {3, -1, false, true},  // a text box: no picture
        {-1, 9, true, false},  // a window background: no control id
        {20, 16, true, true},  // a page-turn button
    };
    for (const auto& c : cases) {
        // Each Bind replaces the previous one, so after the loop both pages hold the last case,
        // {20, 16}, which the field checks below rely on.
        for (ElementPageProbe* page : {&picturePage, static_cast<ElementPageProbe*>(&areaPage)}) {
            page->Bind(c.controlId, c.pictureSlot, 3, 1, QStringLiteral("右翻页按钮"));
        }
        EXPECT_EQ(picturePage.Bound(), c.pictureBound) << c.controlId << "/" << c.pictureSlot;
        EXPECT_EQ(areaPage.Bound(), c.areaBound) << c.controlId << "/" << c.pictureSlot;
    }
    const ElementBinding& binding = picturePage.Binding();
    EXPECT_EQ(binding.controlId, 20);
    EXPECT_EQ(binding.pictureSlot, 16);
    EXPECT_EQ(binding.windowKind, 3);
    EXPECT_EQ(binding.splitFlag, 1);
    EXPECT_EQ(binding.caption, QStringLiteral("右翻页按钮"));
}

TEST(ElementPage, ChangesReachTheMainWindowThroughThePageThatHoldsThem) {
    RecordingHost window;
    HoldingPage holder;
    ElementPageProbe element;
    // Builds the chain element to holder to window; an edit must pass through the holder to reach
    // the window.
    element.SetOwner(&holder);
    holder.SetOwner(&window);

    element.edit();
    EXPECT_EQ(window.calls, (QStringList{"changed", "rebuild", "redraw"}));
    EXPECT_EQ(holder.reloads, 1) << "the holder reloads the element's picture first";

    window.calls.clear();
    element.spin();
    EXPECT_EQ(window.calls, QStringList{"changed"}) << "a spin only marks the skin";

    window.calls.clear();
    // Cutting the holder from the window leaves the edit with nobody to reach, though the holder
    // still reloads.
    holder.SetOwner(nullptr);
    element.edit();
    EXPECT_TRUE(window.calls.isEmpty()) << "no window: nobody to tell";
}

}  // namespace
}  // namespace tandel::testing
