/*
 * Builds a theme package's README.md and Makefile as strings. The README is put together in a
 * fixed order: title, optional description, author sentence, preview picture, install steps, the
 * classicui.conf lines that select the theme, the lowest Fcitx version with the keys 5.0 ignores,
 * then the license. The Makefile passes every path through shellQuoted, so a name with spaces,
 * quotes or dollar signs reaches the shell as written.
 */
#include "PackageTexts.h"

#include "IniText.h"

namespace tandel::fcitx {
namespace {

// text in single quotes for the shell, with every "$" doubled for make.
std::string shellQuoted(std::string_view text) {
    // A single quote cannot appear inside single quotes, so it closes the quote, adds an escaped
    // quote and reopens it: it's becomes 'it'\''s'. make expands "$" before the shell sees the
    // recipe, even inside quotes, so a$b is written 'a$$b' and make hands the shell 'a$b'.
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') {
            out += "'\\''";
        } else if (c == '$') {
            out += "$$";
        } else {
            out += c;
        }
    }
    return out + "'";
}

}  // namespace

std::string packageReadme(const ReadmeFacts& facts) {
    const std::string version(versionName(facts.lowestVersion));
    std::string text = "# " + facts.name + "\n\n";
    if (!facts.description.empty()) {
        text += facts.description + "\n\n";
    }
    text += "A theme for the candidate window of Fcitx 5's classic user interface";
    // Without an author the sentence ends at the interface, e.g. "...classic user interface."
    // rather than ", by X."
    text += facts.author.empty() ? ".\n\n" : ", by " + facts.author + ".\n\n";
    text += "![" + facts.name + ", horizontal above vertical, as Fcitx " + version +
            " draws it](preview.png)\n\n";
    text += "## Install\n\nFor every user:\n\n    sudo make install\n\n";
    text += "installs it into `/usr/local/share/fcitx5/themes/" + facts.id +
            "/`; `PREFIX=/usr` puts it under `/usr/share` instead, and `DESTDIR` stages it for "
            "a package. For yourself alone:\n\n    make install PREFIX=~/.local\n\n";
    text += "puts it into `~/.local/share/fcitx5/themes/" + facts.id +
            "/`. `make uninstall` with the same settings takes it away.\n\n";
    text += "## Select it\n\nIn `~/.config/fcitx5/conf/classicui.conf`:\n\n";
    // The id goes through escapeValue for the ini file. The font line is copied as given, since it
    // is already a whole classicui.conf line.
    text += "    Theme=" + escapeValue(facts.id) + "\n    DarkTheme=" + escapeValue(facts.id) +
            "\n    " + facts.fontLine + "\n    Vertical Candidate List=" +
            (facts.vertical ? "True" : "False") + "\n\n";
    text += "`DarkTheme` keeps the theme on a dark desktop (Fcitx 5.1 with `UseDarkTheme=True`). "
            "Fcitx 5 takes the font from `classicui.conf`, not from the theme. Then choose the "
            "theme in Fcitx 5's settings, or restart Fcitx 5. The theme shows the pinyin in its "
            "window; to keep it out of the application, put\n\n"
            "    [Behavior]\n    PreeditEnabledByDefault=False\n\n"
            "into `~/.config/fcitx5/config`.\n\n";
    text += "## Fcitx version\n\nFcitx " + version + " and later show the theme as it is meant";
    // With no newer keys the sentence just ends. Otherwise it lists them in backticks, e.g. {"A",
    // "B"} gives "; Fcitx 5.0 ignores its keys `A`, `B`."
    if (facts.newerKeys.empty()) {
        text += ".\n\n";
    } else {
        text += "; Fcitx 5.0 ignores its keys";
        for (std::size_t i = 0; i < facts.newerKeys.size(); ++i) {
            text += (i == 0 ? " `" : ", `") + facts.newerKeys[i] + "`";
        }
        text += ".\n\n";
    }
    text += "## License\n\n" + facts.licenseId + ": see `LICENSE`.\n";
    return text;
}

std::string packageMakefile(const std::string& id, const std::vector<std::string>& files) {
    // The make variables stay in double quotes so make expands them and the shell keeps a prefix
    // with spaces as one word. The single-quoted suffix follows with no space, so both form one
    // argument.
    const std::string folder = "\"$(DESTDIR)$(PREFIX)\"" + shellQuoted("/share/fcitx5/themes/" + id);
    std::string text = "# Installs the Fcitx 5 theme into $(DESTDIR)$(PREFIX)/share/fcitx5/themes.\n"
                       "PREFIX ?= /usr/local\n\n"
                       "install:\n";
    text += "\tinstall -d " + folder + "\n";
    for (const std::string& file : files) {
        // install -D also creates the file's leading folders, so a file listed with a subfolder
        // lands in the matching subfolder of the theme.
        text += "\tinstall -D -m 644 " + shellQuoted(file) + " \"$(DESTDIR)$(PREFIX)\"" +
                shellQuoted("/share/fcitx5/themes/" + id + "/" + file) + "\n";
    }
    // uninstall removes the whole theme folder, not only the listed files.
    text += "\nuninstall:\n\trm -rf " + folder + "\n\n.PHONY: install uninstall\n";
    return text;
}

}  // namespace tandel::fcitx
