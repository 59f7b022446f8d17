// Gives a skin's horizontal window a background of one colour, so that a screenshot shows
// where that window is drawn: the skin of the test that applies a skin to a real Fcitx 5.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Pictures.h"
#include "SkinDocument.h"

int main(int argc, char** argv) {
    if (argc != 3 || std::string(argv[2]).size() != 6) {
        std::fprintf(stderr, "usage: paint_skin_window SKIN.tdskn RRGGBB\n");
        return 2;
    }
    tandel::SkinDocument document;
    if (!document.loadFromFile(argv[1])) {
        std::fprintf(stderr, "paint_skin_window: cannot open %s\n", argv[1]);
        return 1;
    }
    const auto rgb = std::uint32_t(std::strtoul(argv[2], nullptr, 16));
    // The size of the built-in window frame, which the skin's stretch bands fit. The document
    // borrows the bytes until the save.
    const std::vector<std::uint8_t> picture = tandel::testing::pngBytes(36, 63, rgb << 8 | 0xFF);
    document.setPictureData(9, picture);
    std::string why;
    if (!document.saveToFile(argv[1], &why)) {
        std::fprintf(stderr, "paint_skin_window: cannot write %s: %s\n", argv[1], why.c_str());
        return 1;
    }
    return 0;
}
