// Writes the benchmarks' heavy skin to a file, to open in the editor or draw with tdskn and see
// what the benchmarks measure.
#include <iostream>

#include "HeavySkin.h"
#include "SkinInfo.h"
#include "SkinSignature.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: heavy_skin OUT.tdskn\n";
        return 2;
    }
    tandel::testing::TemporaryFolder pictures;
    tandel::SkinDocument document;
    tandel::makeHeavyPreviewSkin(document, pictures);
    const tandel::SkinInfoFields fields{u"重皮肤", u"Bench", u"", u""};
    std::string why =
        tandel::applySkinInfo(document.header, fields, tandel::EmailRule::OptionalWhenEmpty);
    tandel::storeDigest(document.header.skinId, tandel::makeSkinId(fields.name, fields.author));
    if (!why.empty() || !document.saveToFile(argv[1], &why)) {
        std::cerr << "heavy_skin: " << why << "\n";
        return 1;
    }
    return 0;
}
