// The preview draws the same pixels for the same document: every tab with the editor's own
// pages, the edit areas the pages draw, the window tabs with a text box picked and with the
// split layout, and every check scene, each scrolled to its start and to its end, for a new skin
// and for the heavy skin. The digests were taken from the drawing of the editor before its
// redraw learned to skip work, with the fonts the set-up installs; two views that had been taken
// black, while the surface grew, were taken again once they were drawn.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <map>
#include <memory>
#include <string>

#include "AtelierDlg.h"
#include "CheckWizard.h"
#include "DlgInPutWindow.h"
#include "DlgSkinStatus.h"
#include "DlgStatusBackG.h"
#include "FakeServices.h"
#include "HeavySkin.h"
#include "Md5.h"
#include "Pictures.h"
#include "SkinDocument.h"
#include "TestFiles.h"
#include "Tick.h"

namespace tandel::testing {
namespace {

// The animations stand still: a tick that never moves.
std::uint32_t stillTick() {
    return 1;
}

// Said of a view that shows one colour only: no view of the preview is empty, so such a view is
// never recorded nor accepted.
constexpr const char* kFlat = "a single flat colour";

bool isFlat(const QImage& image) {
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] != first) {
                return false;
            }
        }
    }
    return true;
}

// The widget as it paints itself: its size and the digest of its pixels.
std::string digestOf(QWidget* widget) {
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (isFlat(image)) {
        return kFlat;
    }
    std::string bytes;
    for (int y = 0; y < image.height(); ++y) {
        bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)),
                     std::size_t(image.width()) * 4);
    }
    return std::to_string(image.width()) + "x" + std::to_string(image.height()) + " " +
           Md5::hex(bytes);
}

class PreviewPixels {
public:
    explicit PreviewPixels(SkinDocument& document) {
        window_ = std::make_unique<CAtelierDlg>(document, services_);
        window_->resize(1000, 760);
        window_->show();
    }
    ~PreviewPixels() {
        services_.promptAnswers = {kSavePromptNo};
        window_.reset();
    }

    // Every view, by name.
    std::map<std::string, std::string> take() {
        for (int tab : {kTabInfo, kTabFont}) {
            window_->Tabs()->setCurrentIndex(tab);
            scrolled("tab " + std::to_string(tab));
        }
        window_->Tabs()->setCurrentIndex(kTabStatus);
        views_["tab 2 edit area"] = digestOf(window_->EditAreaWidget());
        auto* status = dynamic_cast<CDlgSkinStatus*>(window_->Page(kTabStatus));
        status->Tree()->setCurrentItem(status->Node(QStringLiteral("中文")));
        views_["tab 2 item edit area"] = digestOf(window_->EditAreaWidget());
        for (int tab : {kTabHorizontal, kTabVertical}) {
            windowTab(tab);
        }
        window_->Tabs()->setCurrentIndex(kTabCheck);
        for (int scene = 0; scene <= 6; ++scene) {
            window_->CheckPage()->ShowScene(scene);
            scrolled("scene " + std::to_string(scene));
        }
        return views_;
    }

private:
    // The preview at its start and scrolled to its end both ways.
    void scrolled(const std::string& name) {
        views_[name] = digestOf(window_->Preview());
        window_->OnScroll(true, CAtelierDlg::kBottom, 0);
        window_->OnScroll(false, CAtelierDlg::kBottom, 0);
        views_[name + " end"] = digestOf(window_->Preview());
        window_->OnScroll(true, CAtelierDlg::kTop, 0);
        window_->OnScroll(false, CAtelierDlg::kTop, 0);
    }
    // The background picked with its edit area, the candidate box with its guides over the
    // preview, and the same two on the split layout.
    void windowTab(int tab) {
        window_->Tabs()->setCurrentIndex(tab);
        auto* page = dynamic_cast<CDlgInPutWindow*>(window_->Page(tab));
        for (int split : {0, 1}) {
            page->LayoutButton(split)->click();
            const std::string name =
                "tab " + std::to_string(tab) + (split != 0 ? " split" : " combined");
            QTreeWidget* tree = page->VisibleTree();
            tree->setCurrentItem(tree->topLevelItem(0));
            views_[name] = digestOf(window_->Preview());
            views_[name + " edit area"] = digestOf(window_->EditAreaWidget());
            tree->setCurrentItem(tree->topLevelItem(split != 0 ? 3 : 2));
            views_[name + " candidate box"] = digestOf(window_->Preview());
        }
        page->LayoutButton(0)->click();
    }

    FakeServices services_;
    std::unique_ptr<CAtelierDlg> window_;
    std::map<std::string, std::string> views_;
};

struct Expected {
    const char* view;
    const char* newSkin;
    const char* heavySkin;
};

const Expected kExpected[] = {
    {"tab 0", "680x739 83b0700bc2c11a62d69fb7583c2f2b57",
     "663x722 8d069def0484f8440b2c2c73a4ea0cf4"},
    {"tab 0 end", "680x739 83b0700bc2c11a62d69fb7583c2f2b57",
     "663x722 719a730fa0ab8bc10498c34cb14b10c6"},
    {"tab 1", "680x739 f10cf3f53b79e9a0a46d9288365c5bb3",
     "663x722 db646bfe0e3664863300fc4a96430e43"},
    {"tab 1 end", "680x739 f10cf3f53b79e9a0a46d9288365c5bb3",
     "663x722 98f0f01faf4b2f8f7a14b70b62dbea37"},
    {"tab 2 edit area", "680x739 9625fe0f34d8a7b2291ff9a6a2ad566f",
     "680x739 7b941a08339c91f7fa157c8fd00a0b67"},
    {"tab 2 item edit area", "680x739 58d7c04e85479d773d3f2a2e788fdbb4",
     "680x739 3d3f6e16a6f2955090a29c07e65312d3"},
    {"tab 3 combined", "680x400 961993299ab675e42df6f9f8e5aa2f61",
     "680x400 6ca4e91268374983292283b59cfcbf9a"},
    {"tab 3 combined candidate box", "680x739 abe155376b51249bdec58e2ac7dffb28",
     "680x739 afe181ebab50d9760c7d3e3102ae147a"},
    {"tab 3 combined edit area", "680x339 0fed2ac51593c9a7e382a69ec894f07a",
     "680x339 7feab2e31c9565178898f0449536e1e5"},
    {"tab 3 split", "680x400 bb92808c114a1c578795cdda818b91ef",
     "680x400 30efc33573bdf22df7d0513bc10c3f6a"},
    {"tab 3 split candidate box", "680x739 f73710c3e85e0c5d3dcb0bb47a7ef347",
     "680x739 506eec0db2fc086f01540dfdc5de4c11"},
    {"tab 3 split edit area", "680x339 0fed2ac51593c9a7e382a69ec894f07a",
     "680x339 fc134d30fc2c4709464236657779e45c"},
    {"tab 4 combined", "680x400 09ef91942e93901df62479c6b214dedf",
     "680x400 d2f347bafc8fc3ab0b4e4ff93afe453d"},
    {"tab 4 combined candidate box", "680x739 30b0b648d2215a04b79db3e0ea01b066",
     "680x739 94ff69330d04bdf8a5e81c48acce2abb"},
    {"tab 4 combined edit area", "680x339 0fed2ac51593c9a7e382a69ec894f07a",
     "680x339 19a9821d8af6e9497c950df9d0521d34"},
    {"tab 4 split", "680x400 5a2f36257c0ffc02dde2dca99e8fffb8",
     "680x400 efea61fe7ed00658f2f7009e45295cc0"},
    {"tab 4 split candidate box", "680x739 cbc5fcccb8079d09e92cb705fc212e0d",
     "680x739 5607a3d8e95f149c3b48da018e7f8890"},
    {"tab 4 split edit area", "680x339 0fed2ac51593c9a7e382a69ec894f07a",
     "680x339 0b4d8df7fb8414e2abae27530eeca7e1"},
    {"scene 0", "680x739 f10cf3f53b79e9a0a46d9288365c5bb3",
     "663x722 db646bfe0e3664863300fc4a96430e43"},
    {"scene 0 end", "680x739 f10cf3f53b79e9a0a46d9288365c5bb3",
     "663x722 98f0f01faf4b2f8f7a14b70b62dbea37"},
    {"scene 1", "680x739 417709b2c0940f4b326c98f526b7cfc0",
     "680x739 dd3b397a7eaa9681a3cc3f87631cf26e"},
    {"scene 1 end", "680x739 417709b2c0940f4b326c98f526b7cfc0",
     "680x739 dd3b397a7eaa9681a3cc3f87631cf26e"},
    {"scene 2", "680x722 e33ea507befc154db9557de42a0a3e84",
     "663x722 6c821c9075616d48e78bc96d30bd0170"},
    {"scene 2 end", "680x722 35bd349741b931f1802ea09ca41a3b19",
     "663x722 98f0f01faf4b2f8f7a14b70b62dbea37"},
    {"scene 3", "680x739 2fe05415462ab50983315cfa12527140",
     "663x722 0ca6a2b8a34fbeb03571e8eb4426fdf8"},
    {"scene 3 end", "680x739 2fe05415462ab50983315cfa12527140",
     "663x722 e35fe30cd464b6f64c6c8d47df0a241c"},
    {"scene 4", "663x722 5d82caea9bce1154385838f512d2c4c4",
     "663x722 120f12f583b280252472b8395da45feb"},
    {"scene 4 end", "663x722 aca51c3803136723b0140bc137120652",
     "663x722 971c73da78e4bf4135bdbe5ad1622726"},
    {"scene 5", "680x739 2bcae8e3979bc40d93be4485efaa28ed",
     "663x722 e6507d70a17c6745e5f49f5369902410"},
    {"scene 5 end", "680x739 2bcae8e3979bc40d93be4485efaa28ed",
     "663x722 d73e6063ba088897ab10735c0ba30124"},
    {"scene 6", "680x739 2bcae8e3979bc40d93be4485efaa28ed",
     "663x722 e6507d70a17c6745e5f49f5369902410"},
    {"scene 6 end", "680x739 2bcae8e3979bc40d93be4485efaa28ed",
     "663x722 d73e6063ba088897ab10735c0ba30124"},
};

class PreviewPixelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("TANDEL_REGISTRY", QByteArray::fromStdString((folder / "registry.ini").string()));
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((folder / "data").string()));
        SetTickSource(&stillTick);
    }
    void TearDown() override {
        SetTickSource(nullptr);
        qunsetenv("TANDEL_REGISTRY");
        qunsetenv("XDG_DATA_HOME");
    }
    // Compares the views against the expected digests of one skin.
    void expectViews(const std::map<std::string, std::string>& views,
                     const char* Expected::*digest) {
        std::map<std::string, std::string> expected;
        for (const Expected& e : kExpected) {
            expected[e.view] = e.*digest;
        }
        for (const auto& [view, got] : views) {
            if (got == kFlat) {
                ADD_FAILURE() << view << " shows " << kFlat;
                continue;
            }
            const auto it = expected.find(view);
            EXPECT_TRUE(it != expected.end() && it->second == got)
                << "{\"" << view << "\", \"" << got << "\"}";
        }
        EXPECT_EQ(views.size(), expected.size());
    }

    TemporaryFolder folder;
};

// Check scenes taller than the surface the preview starts with: it grows, and the view shows
// the content drawn again rather than the new surface empty.
TEST_F(PreviewPixelsTest, AViewThatMakesTheSurfaceGrowShowsItsContent) {
    const std::vector<std::uint8_t> tallBar = pngBytes(30, 300, 0x3366CCFF);
    struct Case {
        const char* what;
        int scene;
        bool tallStatusBar;
    };
    const Case cases[] = {
        {"the long input of a new skin", 2, false},
        {"the status scene of a 30 x 300 status bar", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SkinDocument document;
        FakeServices services;
        CAtelierDlg window(document, services);
        window.resize(1000, 760);
        window.show();
        if (c.tallStatusBar) {
            writeFile(folder / "bar.png", tallBar);
            services.openAnswers = {QString::fromStdString((folder / "bar.png").string())};
            dynamic_cast<CDlgSkinStatus*>(window.Page(kTabStatus))
                ->BackgroundPage()
                ->ImportButton()
                ->click();
        }
        const Canvas& surface = window.Renderer().Composition();
        const std::uint64_t surfacePixels = std::uint64_t(surface.width()) * surface.height();
        window.Tabs()->setCurrentIndex(kTabCheck);
        window.CheckPage()->ShowScene(c.scene);
        EXPECT_GT(std::uint64_t(surface.width()) * surface.height(), surfacePixels) << "it grew";
        EXPECT_NE(digestOf(window.Preview()), kFlat);
        window.OnScroll(true, CAtelierDlg::kBottom, 0);
        EXPECT_NE(digestOf(window.Preview()), kFlat) << "scrolled to the end";
        services.promptAnswers = {kSavePromptNo};
    }
}

TEST_F(PreviewPixelsTest, ANewSkin) {
    SkinDocument document;
    expectViews(PreviewPixels(document).take(), &Expected::newSkin);
}

TEST_F(PreviewPixelsTest, TheHeavySkin) {
    TemporaryFolder pictures;
    SkinDocument document;
    makeHeavyPreviewSkin(document, pictures);
    expectViews(PreviewPixels(document).take(), &Expected::heavySkin);
}

}  // namespace
}  // namespace tandel::testing
