// Changing one key of a theme.conf: the key as Fcitx reads it, every other line as it was.
#include "IniText.h"

#include <gtest/gtest.h>

#include "FcitxConf.h"

namespace tandel::fcitx {
namespace {

// Each case goes through set and is then checked twice: once for the exact text, so untouched
// lines, comments and CR LF endings stay byte for byte, and once for how readWithFcitx reads it.
// For example, "A\\B" must be written quoted with a doubled backslash and still read back as A\B.
TEST(IniTextTest, SetsAKeyWhereverFcitxReadsItAndKeepsTheRest) {
    const struct {
        const char* what;
        const char* text;
        const char* section;
        const char* key;
        const char* value;
        const char* expected;
    } cases[] = {
        {"in its section, comments kept", "[InputPanel]\n# text\nNormalColor=#000000\nSpacing=3\n",
         "InputPanel", "NormalColor", "#ff0000",
         "[InputPanel]\n# text\nNormalColor=#ff0000\nSpacing=3\n"},
        {"spelled as a path in the parent section",
         "[InputPanel]\nBackground/Image=a.png\n\n[Menu]\nSpacing=1\n", "InputPanel/Background",
         "Image", "b.png", "[InputPanel]\nBackground/Image=b.png\n\n[Menu]\nSpacing=1\n"},
        {"a new key after the last key of its section's last block",
         "[InputPanel]\nA=1\n\n[Menu]\nB=2\n\n[InputPanel]\nC=3\n# end\n", "InputPanel", "D", "4",
         "[InputPanel]\nA=1\n\n[Menu]\nB=2\n\n[InputPanel]\nC=3\nD=4\n# end\n"},
        {"a new section at the end, after a blank line", "[Menu]\nB=2\n",
         "InputPanel/TextMargin", "Left", "5", "[Menu]\nB=2\n\n[InputPanel/TextMargin]\nLeft=5\n"},
        {"into an empty text", "", "Metadata", "Name", "Ink wash",
         "[Metadata]\nName=\"Ink wash\"\n"},
        {"every line Fcitx reads, CR LF kept", "[M]\r\nName=a\r\nName=b\r\n", "M", "Name", "c",
         "[M]\r\nName=c\r\nName=c\r\n"},
        {"a value with a backslash is quoted", "[M]\nName=a\n", "M", "Name", "A\\B",
         "[M]\nName=\"A\\\\B\"\n"},
    };
    for (const auto& c : cases) {
        IniText text{std::string(c.text)};
        text.set(c.section, c.key, c.value);
        EXPECT_EQ(text.text(), c.expected) << c.what;
        // The section may be a path such as InputPanel/Background, so this check passes only if
        // the key lands where Fcitx resolves that path, whether it is spelled Background/Image
        // under [InputPanel] or placed in a section of its own.
        EXPECT_EQ(readWithFcitx(text.text()).at(c.section).at(c.key), c.value) << c.what;
    }
}

TEST(IniTextTest, RemovesEveryLineOfTheKeyOnly) {
    IniText text{"[InputPanel]\nBackground/Image=a.png\n[InputPanel/Background]\n"
                 "Image=b.png\nColor=#ffffff\n"};
    // remove drops both spellings of the key: Background/Image under [InputPanel] and Image under
    // [InputPanel/Background]. Color and both section headers stay, including the now empty
    // [InputPanel].
    text.remove("InputPanel/Background", "Image");
    EXPECT_EQ(text.text(), "[InputPanel]\n[InputPanel/Background]\nColor=#ffffff\n");
}

}  // namespace
}  // namespace tandel::fcitx
