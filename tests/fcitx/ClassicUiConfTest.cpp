// Selecting a theme in classicui.conf: the two keys set where Fcitx 5 reads them, every other
// line kept, and the file replaced only when it can be read back whole.
#include "ClassicUiConf.h"

#include <fcitx-config/iniparser.h>
#include <fcitx-config/rawconfig.h>
#include <gtest/gtest.h>

#include "TestFiles.h"

namespace tandel::fcitx {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryFolder;

// Copies the text byte for byte, so UTF-8 names such as 水墨 and CR LF line ends reach the file
// exactly as the case spells them.
std::vector<std::uint8_t> confBytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// The value of key (a path such as "Other/Theme") as Fcitx 5's own reader takes it from text,
// or "(none)".
std::string fcitxValue(const std::string& text, const std::string& key) {
    // Each call writes into its own new temporary folder, so reading a case's input and its output
    // never shares a file.
    TemporaryFolder folder;
    testing::writeFile(folder / "classicui.conf", confBytes(text));
    ::fcitx::RawConfig raw;
    ::fcitx::readAsIni(raw, (folder / "classicui.conf").string());
    // valueByPath yields null for a key the reader did not find; "(none)" stands for that, so a
    // key absent both before and after compares equal.
    const std::string* value = raw.valueByPath(key);
    return value ? *value : "(none)";
}

TEST(ClassicUiConfTest, SetsThemeAndOrientationAndKeepsEveryOtherLine) {
    struct Case {
        const char* what;
        const char* text;
        const char* name;
        bool vertical;
        const char* expected;
    } cases[] = {
        {"no file yet", "", "水墨", false, "Theme=水墨\nVertical Candidate List=False\n"},
        {"as Fcitx 5 writes it, comments kept",
         "# Vertical Candidate List\nVertical Candidate List=False\n# Font\nFont=\"Sans 10\"\n"
         "# Theme\nTheme=default\n# Force font DPI on Wayland\nForceWaylandDPI=0\n",
         "水墨", true,
         "# Vertical Candidate List\nVertical Candidate List=True\n# Font\nFont=\"Sans 10\"\n"
         "# Theme\nTheme=水墨\n# Force font DPI on Wayland\nForceWaylandDPI=0\n"},
        {"vertical switched off", "Vertical Candidate List=True\nTheme=old\n", "水墨", false,
         "Vertical Candidate List=False\nTheme=水墨\n"},
        {"missing keys go after the last key outside the sections, not into a section",
         "Font=\"Sans 10\"\n\n[Other]\nTheme=kept\nx=1\n", "水墨", false,
         "Font=\"Sans 10\"\nTheme=水墨\nVertical Candidate "
         "List=False\n\n[Other]\nTheme=kept\nx=1\n"},
        {"only a section: the keys go before it", "[Other]\nTheme=kept\n", "水墨", true,
         "Theme=水墨\nVertical Candidate List=True\n[Other]\nTheme=kept\n"},
        {"only comments", "# mine\n", "水墨", false,
         "# mine\nTheme=水墨\nVertical Candidate List=False\n"},
        {"CR LF and no line break at the end", "Font=A\r\nTheme=old", "水墨", true,
         "Font=A\r\nTheme=水墨\r\nVertical Candidate List=True\r\n"},
        {"every Theme line Fcitx reads, and only those",
         "  Theme=a\n#Theme=b\nTheme =c\ntheme=d\nTheme=e\n", "水墨", false,
         "Theme=水墨\n#Theme=b\nTheme =c\ntheme=d\nTheme=水墨\nVertical Candidate List=False\n"},
        {"\"[]\" leads back out of the sections", "[A]\nx=1\n[]\nTheme=old\n", "水墨", false,
         "[A]\nx=1\n[]\nTheme=水墨\nVertical Candidate List=False\n"},
        {"a name with a blank is quoted", "", "Ink wash", false,
         "Theme=\"Ink wash\"\nVertical Candidate List=False\n"},
    };
    // Each case is checked twice: first the exact text, then the values Fcitx's reader takes from
    // it. Font and Other/Theme are compared with the input as the reader saw it, so in the section
    // cases the top-level Theme changes while Other/Theme stays kept.
    for (const Case& c : cases) {
        const std::string out = selectThemeInText(c.text, c.name, c.vertical);
        EXPECT_EQ(out, c.expected) << c.what;
        // This holds only if every line the reader counts as Theme was rewritten. The five-line
        // case expects leading blanks to count, and a blank before '=', a lower-case key or a '#'
        // not to. For "Ink wash" the reader strips the quotes the writer added.
        EXPECT_EQ(fcitxValue(out, "Theme"), c.name) << c.what;
        EXPECT_EQ(fcitxValue(out, "Vertical Candidate List"), c.vertical ? "True" : "False")
            << c.what;
        EXPECT_EQ(fcitxValue(out, "Font"), fcitxValue(c.text, "Font")) << c.what;
        EXPECT_EQ(fcitxValue(out, "Other/Theme"), fcitxValue(c.text, "Other/Theme")) << c.what;
    }
}

TEST(ClassicUiConfTest, FileIsWrittenOnlyWhenItCouldBeRead) {
    TemporaryFolder folder;
    // One byte over kClassicUiConfLimit, the smallest size that must be refused.
    const std::string big(kClassicUiConfLimit + 1, '#');
    struct Case {
        const char* what;
        const char* file;           // below the folder
        const std::string* before;  // the file's content, or null for none
        bool directory;             // a folder where the file should be
        const char* expected;       // the file afterwards, or null when refused
    } cases[] = {
        {"missing with its folders", "config/fcitx5/conf/classicui.conf", nullptr, false,
         "Theme=水墨\nVertical Candidate List=False\n"},
        {"larger than a settings file", "big.conf", &big, false, nullptr},
        {"a folder", "folder.conf", nullptr, true, nullptr},
    };
    // The cases share one temporary folder, but each names a different file.
    for (const Case& c : cases) {
        const fs::path conf = folder / c.file;
        if (c.before) {
            testing::writeFile(conf, confBytes(*c.before));
        }
        if (c.directory) {
            fs::create_directories(conf);
        }
        std::string why;
        // selectTheme reports success exactly when the case expects content. In the first case
        // none of config/fcitx5/conf exists yet, so success also means those folders were created.
        EXPECT_EQ(selectTheme(conf, "水墨", false, &why), c.expected != nullptr) << c.what;
        if (c.expected) {
            EXPECT_EQ(testing::readFile(conf), confBytes(c.expected)) << c.what;
        } else {
            // A refusal gives a reason starting with "cannot read " and the path. An existing file
            // keeps its bytes, so nothing is written over a file that could not be read whole.
            EXPECT_TRUE(why.starts_with("cannot read " + conf.string())) << c.what << ": " << why;
            if (c.before) {
                EXPECT_EQ(testing::readFile(conf), confBytes(*c.before)) << c.what;
            }
        }
    }
}

TEST(ClassicUiConfTest, FontIsTheFontFcitxReads) {
    TemporaryFolder folder;
    const struct {
        const char* text;
        const char* expected;  // null: none
    } cases[] = {
        {"Theme=default\nFont=\"Noto Sans CJK SC 12\"\n", "Noto Sans CJK SC 12"},
        {"Font=Sans 9\nFont=Sans 11\n", "Sans 11"},
        {"  Font = Sans 9\n", nullptr},
        {"[Other]\nFont=Sans 9\n", nullptr},
        {"# Font=Sans 9\n", nullptr},
        {"Font=\n", ""},
    };
    for (const auto& c : cases) {
        // Every case overwrites the same file before reading it.
        testing::writeFile(folder / "classicui.conf", confBytes(c.text));
        // The last Font= line outside a section wins. Blanks around the key, a line under [Other]
        // or one behind '#' give none, and an empty value is an empty string, not none. Each
        // result must also match Fcitx's own reader.
        const std::optional<std::string> font =
            classicUiFont(folder / "classicui.conf", FcitxVersion::V5_0);
        EXPECT_EQ(font.value_or("(none)"), c.expected ? c.expected : "(none)") << c.text;
        EXPECT_EQ(font.value_or("(none)"), fcitxValue(c.text, "Font")) << c.text;
    }
    // A missing file yields an empty optional rather than a failure.
    EXPECT_FALSE(classicUiFont(folder / "missing.conf", FcitxVersion::V5_1));
}

}  // namespace
}  // namespace tandel::fcitx
