// Theme values read as Fcitx 5 reads them. Where the installed Fcitx (5.0) is the judge, our
// readers are compared with its own marshalling functions; 5.1's rules, which this machine
// cannot run, are a table read off its source.
#include <fcitx-config/marshallfunction.h>
#include <fcitx-config/rawconfig.h>
#include <fcitx-utils/color.h>
#include <gtest/gtest.h>

#include "FcitxConf.h"
#include "FcitxValues.h"
#include "ThemeConfig.h"
#include "ThemeIni.h"

namespace tandel::fcitx {
namespace {

// Runs the text through the installed Fcitx's own colour reading and gives nothing when Fcitx
// refuses it. The components are narrowed to bytes to compare with Rgba.
std::optional<Rgba> fcitxReadsColour(const std::string& text) {
    ::fcitx::RawConfig raw;
    raw.setValue(text);
    ::fcitx::Color colour;
    if (!::fcitx::unmarshallOption(colour, raw, false)) {
        return std::nullopt;
    }
    return Rgba{std::uint8_t(colour.red()), std::uint8_t(colour.green()),
                std::uint8_t(colour.blue()), std::uint8_t(colour.alpha())};
}

// The installed Fcitx's reading of an int, which is the 5.0 rule; a refusal gives nothing.
std::optional<int> fcitx50ReadsInt(const std::string& text) {
    ::fcitx::RawConfig raw;
    raw.setValue(text);
    int value = 0;
    if (!::fcitx::unmarshallOption(value, raw, false)) {
        return std::nullopt;
    }
    return value;
}

TEST(FcitxValuesTest, ColoursAsFcitxReadsThem) {
    // The last text is built with an explicit length of 9 so that the embedded NUL and what
    // follows it are kept. The literal is split after \0 because "\02" would be read as one octal
    // escape.
    const std::string texts[] = {
        "#ffffff",    "#11223344",  "  #112233",  "#112233 and more", "#1122334455",
        "#12345",     "#1234567",   "#GGGGGG",    "1 2 3",            "1 2 3 4",
        "300 0 0",    "1 2",        "",           "#ABCDEF",          "\t10\t20\t30",
        "-1 0 0",     "65536 7 8",  "+4 5 6",     "7,8,9",            "#abcdefgh",
        "rgb(1,2,3)", "  12 34 56", std::string("#11\0" "2233", 9),
    };
    // Our reader must agree with Fcitx on every text in the table, refusals included.
    for (const std::string& text : texts) {
        EXPECT_EQ(readFcitxColour(text), fcitxReadsColour(text)) << "\"" << text << "\"";
    }
    // Eyed against color.cpp: trailing text ignored, the fourth number too, clamped at 255.
    EXPECT_EQ(readFcitxColour("#112233 and more"), (Rgba{0x11, 0x22, 0x33, 0xFF}));
    EXPECT_EQ(readFcitxColour("1 2 3 4"), (Rgba{1, 2, 3, 255}));
    EXPECT_EQ(readFcitxColour("300 0 0"), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(readFcitxColour("#12345"), std::nullopt);
}

// 5.0 accepts a leading space or plus sign and 5.1 does not. Both read the leading digits and
// ignore the rest, so "12px" gives 12 and "0.1" gives 0. Both refuse a value past the int range
// and accept 2147483647.
TEST(FcitxValuesTest, IntsAsEachVersionReadsThem) {
    const struct {
        const char* text;
        std::optional<int> v50, v51;
    } cases[] = {
        {"12", 12, 12},
        {"12px", 12, 12},
        {"-3", -3, -3},
        {" 5", 5, std::nullopt},
        {"+5", 5, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"px", std::nullopt, std::nullopt},
        {"0.1", 0, 0},
        {"99999999999", std::nullopt, std::nullopt},
        {"2147483647", 2147483647, 2147483647},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readFcitxInt(c.text, FcitxVersion::V5_0), c.v50) << c.text;
        // For 5.0 the table is also checked against the installed library, so a wrong table row
        // shows up here.
        EXPECT_EQ(readFcitxInt(c.text, FcitxVersion::V5_0), fcitx50ReadsInt(c.text)) << c.text;
        EXPECT_EQ(readFcitxInt(c.text, FcitxVersion::V5_1), c.v51) << c.text;
    }
}

// Only the exact words True and False are read, case included.
TEST(FcitxValuesTest, BoolsAreExactlyTrueOrFalse) {
    EXPECT_EQ(readFcitxBool("True"), true);
    EXPECT_EQ(readFcitxBool("False"), false);
    EXPECT_EQ(readFcitxBool("true"), std::nullopt);
    EXPECT_EQ(readFcitxBool("1"), std::nullopt);
}

// Every key the installed Fcitx reads must appear in our parse with the same value, and the counts
// must match, so our parse has no extra keys either. A key with a slash in [InputPanel] lands in
// the section it names, and the later Background/Color wins over the earlier Color in
// [InputPanel/Background]. Section names keep their spaces.
TEST(ThemeIniTest, Version50ReadsLinesAsTheInstalledFcitx) {
    const std::string text =
        "[InputPanel]\n"
        "Background/Image=via path.png\n"
        "Tab=a\\tb\n"
        "Quote=a\\\"b\n"
        "Trailing=ab\\\n"
        "[ InputPanel ]\n"
        "Spaced=1\n"
        "[InputPanel/Background]\n"
        "Color=#ff0000\n"
        "[InputPanel]\n"
        "Background/Color=#00ff00\n";
    std::optional<IniFile> ini = IniFile::parse(text, FcitxVersion::V5_0, nullptr);
    ASSERT_TRUE(ini);
    const Conf fcitx = readWithFcitx(text);
    std::size_t keys = 0;
    for (const auto& [section, entries] : fcitx) {
        for (const auto& [key, value] : entries) {
            ++keys;
            const std::string* ours = ini->find(section, key);
            ASSERT_NE(ours, nullptr) << section << "/" << key;
            EXPECT_EQ(*ours, value) << section << "/" << key;
        }
    }
    EXPECT_EQ(ini->values().size(), keys);
    EXPECT_EQ(*ini->find("InputPanel/Background", "Image"), "via path.png");
    EXPECT_EQ(*ini->find("InputPanel/Background", "Color"), "#00ff00");
    EXPECT_EQ(ini->find("InputPanel", "Tab"), nullptr);
    EXPECT_EQ(*ini->find(" InputPanel ", "Spaced"), "1");
}

// Under 5.1 an unquoted value keeps its backslashes as written. A quoted one has its escapes
// turned into characters, with an unknown escape such as \q giving the bare letter. A quote inside
// quotes makes the value unreadable.
TEST(ThemeIniTest, Version51TakesUnquotedValuesAsTheyStand) {
    const struct {
        const char* value;
        std::optional<std::string> read;
    } cases[] = {
        {"a\\nb", "a\\nb"},
        {"A\\\\B", "A\\\\B"},
        {"\"a\\nb\"", "a\nb"},
        {"\"A\\\\B\"", "A\\B"},
        {"\"a\\tb\\qc\"", "a\tbqc"},
        {"\"a\"b\"", std::nullopt},
        {"\"\"", ""},
        {"plain", "plain"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unescapeIniValue(c.value, FcitxVersion::V5_1), c.read) << c.value;
    }
}

// A value Fcitx refuses falls back to its default and is listed by path. NormalColor with spaces
// round it is still read, while "#zz" leaves the highlight colour white. Lowercase "true" is
// refused, yet fullWidthHighlight is still true, which is its default. "12px" reads as 12, and -2
// and Gravity=Middle fall back to 0.
TEST(ThemeConfigTest, ValuesFcitxRefusesFallBackAndAreListed) {
    const std::string text =
        "[InputPanel]\n"
        "NormalColor= #102030 \n"
        "HighlightColor=#zz\n"
        "FullWidthHighlight=true\n"
        "PageButtonAlignment=First Candidate\n"
        "LabelTextSizeFactor=500\n"
        "[InputPanel/CandidateLabelColor]\n"
        "Value=#00ff00\n"
        "[InputPanel/TextMargin]\n"
        "Left=12px\n"
        "Right=-2\n"
        "[InputPanel/Background]\n"
        "Gravity=Middle\n";
    for (FcitxVersion version : {FcitxVersion::V5_0, FcitxVersion::V5_1}) {
        const ThemeConfig c =
            readThemeConfig(*IniFile::parse(text, version, nullptr), version);
        const InputPanelConfig& p = c.inputPanel;
        EXPECT_EQ(p.normalColour, (Rgba{0x10, 0x20, 0x30, 0xFF}));
        EXPECT_EQ(p.highlightColour, (Rgba{255, 255, 255, 255}));
        EXPECT_TRUE(p.fullWidthHighlight);
        EXPECT_EQ(p.textMargin.left, 12);
        EXPECT_EQ(p.textMargin.right, 0);
        EXPECT_EQ(p.background.gravity, 0);
        std::vector<std::string> refused;
        for (const RefusedValue& r : c.refused) {
            refused.push_back(r.path);
        }
        // In the order of Fcitx's form.
        std::vector<std::string> expected = {
            "InputPanel/HighlightColor", "InputPanel/FullWidthHighlight",
            "InputPanel/Background/Gravity", "InputPanel/TextMargin/Right"};
        if (version == FcitxVersion::V5_1) {
            EXPECT_EQ(p.pageButtonAlignment, PageButtonAlignment::FirstCandidate);
            EXPECT_EQ(p.labelTextSizeFactor, 100);
            EXPECT_EQ(p.candidateLabelColour, (Rgba{0, 255, 0, 255}));
            // Under 5.1 LabelTextSizeFactor=500 is refused and falls back to 100; it goes second
            // in the list, in form order.
            expected.insert(expected.begin() + 1, "InputPanel/LabelTextSizeFactor");
        } else {
            // Keys 5.0 does not know are ignored, not refused.
            EXPECT_EQ(p.pageButtonAlignment, PageButtonAlignment::Bottom);
            EXPECT_EQ(p.candidateLabelColour, std::nullopt);
        }
        EXPECT_EQ(refused, expected);
    }
}

}  // namespace
}  // namespace tandel::fcitx
