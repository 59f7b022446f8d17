// The engine's skin object: loading from the editor's payload, from an installed skin, and
// falling back to the built-in skin.
#include "InputSkin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "BuiltInPictures.h"
#include "Pictures.h"
#include "SkinDocument.h"
#include "TestFiles.h"
#include "TextControls.h"

namespace tandel {
namespace {

class InputSkinTest : public ::testing::Test {
protected:
    // Objects record their settings in the shared cache; none may outlive the test there.
    void TearDown() override {
        // The cache is shared by all tests; the environment variables are also cleared so later
        // tests cannot find this test's registry file or data folder.
        ResourceCache& cache = ResourceCache::Instance();
        cache.releaseCache();
        cache.settings = nullptr;
        cache.module = nullptr;
        ::unsetenv("TANDEL_REGISTRY");
        ::unsetenv("XDG_DATA_HOME");
    }
};

TEST_F(InputSkinTest, EditorPayloadBuildsTheWindowKind) {
    SkinDocument doc;
    CInputSkinImpl skin;
    // A default document loads as kind 2, and the call returns 1.
    EXPECT_EQ(skin.LoadSkin(2, doc.payload(), doc.header.entryCount, 1), 1);
    Rect rect;
    EXPECT_EQ(skin.GetRect(kRootWindow, &rect), 1);
    EXPECT_EQ(skin.GetRect(kRootStatus, &rect), 1);
    EXPECT_EQ(skin.IsVertical(), 0);
    LayoutContext context;
    EXPECT_EQ(skin.Layout(kRootWindow, &context), 1);
    Point caret;
    EXPECT_EQ(skin.GetCaretOffset(&caret), 1);
    // The default document gives a caret y of 5, the same value the built-in skin gives in
    // `InstalledSkinsAreFoundInTheInstallFolderThenTheUserDataFolder`.
    EXPECT_EQ(caret.y, 5);
    Rect margins;
    EXPECT_EQ(skin.GetOuterMargins(kRootWindow, &margins), 1);

    // An empty payload leaves the controls as they were.
    EXPECT_EQ(skin.LoadSkin(0, doc.payload(), 0, 1), 0);
    // An empty `LoadSkin` call returns 0, but the rects from the earlier load are still there.
    EXPECT_EQ(skin.GetRect(kRootWindow, &rect), 1);
    EXPECT_EQ(skin.LoadSkin(5, doc.payload(), doc.header.entryCount, 1), 1);
    EXPECT_EQ(skin.IsVertical(), 1);  // only kind 5 marks the object vertical
    // An unknown control id yields 0, and so does a null output pointer.
    EXPECT_EQ(skin.GetRect(9, &rect), 0);
    EXPECT_EQ(skin.GetRect(kRootWindow, nullptr), 0);
    // `ResetAnimation` is expected to return the id it was given.
    EXPECT_EQ(skin.ResetAnimation(9), 9);
    MouseResult r{};
    EXPECT_EQ(skin.OnMouse(kRootWindow, kMouseMove, 1, 1, 0, nullptr), 0);
    // Mouse input returns 1 only when a result struct is passed.
    EXPECT_EQ(skin.OnMouse(kRootWindow, kMouseMove, 1, 1, 0, &r), 1);
}

TEST_F(InputSkinTest, SettingsReloadOnlyWhenTheyChange) {
    CInputSkinImpl skin;
    // Before `Initialize`, the object reports that it has no skin.
    EXPECT_EQ(skin.HasNoSkin(), 1);
    ASSERT_EQ(skin.Initialize(&builtInPicture), 1);
    SkinSettings settings{};
    settings.statusItemMask = 0x7FF;
    settings.themeColour = kDefaultThemeColour;
    EXPECT_EQ(skin.UpdateSettings(&settings), 1);  // built-in skin: no skin named
    Rect status;
    ASSERT_EQ(skin.GetRect(kRootStatus, &status), 1);
    // Identical settings return 0: nothing is reloaded.
    EXPECT_EQ(skin.UpdateSettings(&settings), 0);
    settings.statusItemMask = 0x1;  // one byte changes: a reload with fewer items
    EXPECT_EQ(skin.UpdateSettings(&settings), 1);
    Rect smaller;
    ASSERT_EQ(skin.GetRect(kRootStatus, &smaller), 1);
    // The status area with fewer items must come out narrower.
    EXPECT_LT(smaller.width(), status.width());
    // Null settings are refused with 0.
    EXPECT_EQ(skin.UpdateSettings(nullptr), 0);
}

TEST_F(InputSkinTest, InstalledSkinsAreFoundInTheInstallFolderThenTheUserDataFolder) {
    testing::TemporaryFolder folder;
    // `TANDEL_REGISTRY` points at this file, and its `InstallDir` names the temporary folder.
    const std::filesystem::path registry = folder / "registry.ini";
    std::ofstream(registry) << "[Software\\Tandel]\nInstallDir=" << folder.path().string()
                            << "\nVersion=2.6\n";
    ::setenv("TANDEL_REGISTRY", registry.c_str(), 1);

    SkinDocument doc;
    doc.comboH.header.offsetY = 9;  // something to recognise the installed skin by
    // The installed skin lives in this folder below the install directory.
    const std::filesystem::path skins = folder.path() / "2.6.0.1603" / "Skin";
    std::filesystem::create_directories(skins);
    // The file name is the skin id followed by `.tdskn`.
    ASSERT_TRUE(doc.saveToFile(skins / "0123456789abcdef0123456789abcdef.tdskn"));

    CInputSkinImpl skin;
    skin.Initialize(&builtInPicture);
    SkinSettings settings{};
    // Exactly 32 characters are copied into the id.
    std::memcpy(settings.skinId, "0123456789abcdef0123456789abcdef", 32);
    ASSERT_EQ(skin.UpdateSettings(&settings), 1);
    EXPECT_EQ(skin.HasNoSkin(), 0);
    Point caret;
    ASSERT_EQ(skin.GetCaretOffset(&caret), 1);
    // Offset 9 shows the skin came from the install folder.
    EXPECT_EQ(caret.y, 9);

    // Not in the install folder: the user data folder's Skin folder.
    settings.skinId[0] = 'f';
    // The user copy sits under the folder given by `XDG_DATA_HOME`, in `Tandel/Skin`.
    const std::filesystem::path userSkins = folder.path() / "data" / "Tandel" / "Skin";
    std::filesystem::create_directories(userSkins);
    doc.comboH.header.offsetY = 11;
    ASSERT_TRUE(doc.saveToFile(userSkins / "f123456789abcdef0123456789abcdef.tdskn"));
    ::setenv("XDG_DATA_HOME", (folder.path() / "data").c_str(), 1);
    // The id has changed, so the settings reload and the user copy is found.
    ASSERT_EQ(skin.UpdateSettings(&settings), 1);
    ASSERT_EQ(skin.GetCaretOffset(&caret), 1);
    EXPECT_EQ(caret.y, 11);

    settings.skinId[1] = 'f';  // in neither folder: the built-in skin (offset 5)
    ASSERT_EQ(skin.UpdateSettings(&settings), 1);
    ASSERT_EQ(skin.GetCaretOffset(&caret), 1);
    EXPECT_EQ(caret.y, 5);
}

TEST_F(InputSkinTest, LoadingAnInstalledSkinForgetsThePicturesAndFontsOfTheLastOne) {
    testing::TemporaryFolder folder;
    const std::filesystem::path registry = folder / "registry.ini";
    std::ofstream(registry) << "[Software\\Tandel]\nInstallDir=" << folder.path().string()
                            << "\nVersion=2.6\n";
    ::setenv("TANDEL_REGISTRY", registry.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder.path() / "data").c_str(), 1);
    // Both copies use the same id, so the folder searched first decides which one loads.
    const std::string id = "0123456789abcdef0123456789abcdef";
    const std::filesystem::path shared = folder.path() / "2.6.0.1603" / "Skin";
    const std::filesystem::path own = folder.path() / "data" / "Tandel" / "Skin";
    std::filesystem::create_directories(shared);
    std::filesystem::create_directories(own);

    // Two skins that differ in their background picture and candidate font size.
    auto install = [&](const std::filesystem::path& skins, std::uint32_t colour, int fontSize) {
        // Each copy stores its own picture in slot 9 and its own candidate font size, then returns
        // the stored picture bytes and the font height the document yields.
        SkinDocument doc;
        const std::filesystem::path picture = folder / (std::to_string(fontSize) + ".png");
        testing::writeFile(picture, testing::pngBytes(40, 30, colour));
        doc.importPicture(9, picture);
        doc.comboH.candText.cnFontSize = std::int16_t(fontSize);
        EXPECT_TRUE(doc.saveToFile(skins / (id + ".tdskn")));
        const std::span<const std::uint8_t> bytes = doc.pictures[9].bytes();
        return std::make_pair(std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
                              textControlFont(kCandFont, &doc.comboH.candText, nullptr)->height);
    };
    // Opaque red, 14 for the install folder; opaque green, 22 for the user data folder.
    const auto first = install(shared, 0xFF0000FF, 14);
    const auto second = install(own, 0xFF00FF00, 22);

    CInputSkinImpl skin;
    skin.Initialize(&builtInPicture);
    SkinSettings settings{};
    std::memcpy(settings.skinId, id.data(), id.size());
    // The install folder is searched first, so the first copy is the one cached.
    ASSERT_EQ(skin.UpdateSettings(&settings), 1);
    const ResourceCache& cache = ResourceCache::Instance();
    // The bytes are copied out so they can still be compared after a reload changes the cache.
    auto cached = [&cache] {
        const std::span<const std::uint8_t> bytes = cache.picture(9);
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    };
    EXPECT_EQ(cached(), first.first);
    ASSERT_NE(cache.font(kCandFont), nullptr);
    EXPECT_EQ(cache.font(kCandFont)->logicalFont().height, first.second);

    // The shared copy goes away: the host reloads and finds the user's copy.
    std::filesystem::remove(shared / (id + ".tdskn"));
    // After the reload, picture 9 and the candidate font must both come from the user copy, not
    // from what was cached before.
    ASSERT_EQ(skin.LoadInstalledSkin(), 1);
    EXPECT_EQ(cached(), second.first);
    ASSERT_NE(cache.font(kCandFont), nullptr);
    EXPECT_EQ(cache.font(kCandFont)->logicalFont().height, second.second);
}

}  // namespace
}  // namespace tandel
