/*
 * Reads a theme text through Fcitx 5's own INI parser, so tests see values as Fcitx takes them.
 * The text goes into a temporary theme.conf and readAsIni fills a RawConfig. A recursive walk then
 * files each leaf as a key under the '/'-joined path of its parents.
 */
#include "FcitxConf.h"

#include <fcitx-config/iniparser.h>
#include <fcitx-config/rawconfig.h>
#include <gtest/gtest.h>

#include "TestFiles.h"

namespace tandel::fcitx {

Conf readWithFcitx(const std::string& text) {
    testing::TemporaryFolder folder;
    const std::filesystem::path file = folder / "theme.conf";
    testing::writeFile(file,
                       std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    ::fcitx::RawConfig raw;
    ::fcitx::readAsIni(raw, file.string());
    Conf conf;
    // A section is a path of items ("InputPanel/Background"); a key is an item without items.
    auto collect = [&](auto& self, const ::fcitx::RawConfig& node,
                       const std::string& path) -> void {
        for (const std::string& name : node.subItems()) {
            std::shared_ptr<const ::fcitx::RawConfig> item = node.get(name);
            if (item->subItemsSize() == 0) {
                conf[path][name] = item->value();
            } else {
                self(self, *item, path.empty() ? name : path + "/" + name);
            }
        }
    };
    collect(collect, raw, "");
    // Leaves directly under the root land in section "", so this flags any key written outside
    // every section.
    EXPECT_FALSE(conf.contains("")) << "a key outside every section";
    return conf;
}

}  // namespace tandel::fcitx
