/*
 * Provides the command-line plumbing that every tdskn command shares: the help text of each
 * command keyed by its name, a parser that splits a command's arguments into valued options, flags
 * and positionals, and the two ways a command exits on trouble. A command calls parseArguments
 * with the options it accepts, then checks error and the number of positionals. On a mismatch it
 * returns usageError, which prints the message followed by that command's help and yields 2.
 * Failures after the arguments are accepted go through fail, which prints one prefixed line and
 * yields 1.
 */
#include "CommandLine.h"

#include <algorithm>
#include <iostream>

namespace tandel::tdskn {
namespace {

// Holds the help of each command, keyed by the name that hasCommand and commandHelp look up.
// usageError prints an entry straight after its message and adds nothing after it, so each entry
// ends with its own newline. The texts only describe options: parseArguments enforces just the
// valued options and flags each command passes to it, so changing what a command accepts means
// editing its entry here by hand.
const std::map<std::string, std::string> kCommandHelp = {
    {"new",
     "Usage: tdskn new OUT.tdskn [--name N] [--author A] [--email E] [--description D] [--force]\n"
     "\n"
     "Writes a new skin with every default of the editor, the way a save does: the author\n"
     "information is checked as the skin information page checks it, then the date, revision,\n"
     "signature and skin id are stamped. Name and author default to \"澜石输入法\" and "
     "\"Author\";\n"
     "the e-mail may be left out. An existing OUT is replaced only with --force.\n"},
    {"info",
     "Usage: tdskn info FILE [--json]\n"
     "\n"
     "Shows the header fields, whether the signature verifies, the top directory, each section\n"
     "with its header and elements, and each picture (slot, size in bytes, format).\n"},
    {"verify",
     "Usage: tdskn verify FILE\n"
     "\n"
     "Exits with 0 when the editor can open FILE. Otherwise prints one line saying which check\n"
     "failed and where, and exits with 1.\n"},
    {"extract",
     "Usage: tdskn extract FILE DIR\n"
     "\n"
     "Writes every picture of FILE as DIR/<slot>.<png|jpg|bmp|gif>, creating DIR if needed.\n"},
    {"probe",
     "Usage: tdskn probe IMAGE [--json]\n"
     "\n"
     "Shows what a picture file holds: format, width, height, frame count, loop count, and\n"
     "each frame's offset, size, delay in milliseconds, disposal and blend.\n"},
    {"render",
     "Usage: tdskn render [SKIN.tdskn | --new | --installed SKINID] -o OUT.png [--scene 0..6]\n"
     "                    [--background white|green|black|red] [--dpi N]\n"
     "\n"
     "Draws the skin with the input method's engine, as the editor's preview shows it: the\n"
     "status bar and the four input windows (horizontal and vertical, combined and split)\n"
     "with the ordinary typing scene. --scene shows a scene of the editor's check instead:\n"
     "0 the windows, 1 the status bar in every state, 2 long input, 3 three candidates,\n"
     "4 nine candidates, 5 and 6 a turned page. --installed shows what the input method shows\n"
     "for an installed skin id (its built-in skin when there is none). --dpi draws for a\n"
     "screen of that many dots per inch (default 96).\n"},
    {"layout",
     "Usage: tdskn layout [SKIN.tdskn | --new] --kind 0..3 | --status [--scenario NAME]\n"
     "                    [--dpi N] [--json]\n"
     "\n"
     "Loads the skin into the input method's engine as one window kind (0 horizontal,\n"
     "1 vertical, 2 horizontal split, 3 vertical split) or as the status bar, lays it out for a\n"
     "scenario (INPUT_INFO, INPUT_INFO0, INPUT_INFO3, INPUT_INFO9 or INPUT_INFO_LONG; default\n"
     "INPUT_INFO) and shows what it measured: the layout context, the window's rects of parts\n"
     "1 and 2, the caret offset, the outer margins, and every control of the tree with its id,\n"
     "type, rect and state.\n"},
    {"setup-host",
     "Usage: tdskn setup-host DIR\n"
     "\n"
     "Makes the skin editor and the engine find an input method installed in DIR, for trying\n"
     "保存并安装 without the input method: copies the configuration tool TandelConfig (found\n"
     "next to tdskn) into DIR/2.6.0.1603 and sets InstallDir (DIR made absolute) and\n"
     "Version=2.6.0.1603 in the key [Software\\Tandel] of the registry file ($TANDEL_REGISTRY,\n"
     "else $XDG_CONFIG_HOME/Tandel/registry.ini), keeping everything else in it. Skins installed\n"
     "then go to the user data folder; tdskn render --installed SKINID shows them.\n"},
    {"export-fcitx5",
     "Usage: tdskn export-fcitx5 SKIN.tdskn DIR [--vertical] [--name NAME] [--force]\n"
     "\n"
     "Writes the skin's horizontal combined window (--vertical: the vertical one) as a Fcitx 5\n"
     "theme: DIR/theme.conf with the background, the page buttons, the first custom picture and\n"
     "the focused-candidate picture as PNG pictures beside it, the text colours and margins that\n"
     "put the text where the skin puts it. The theme is named after the skin unless --name gives\n"
     "a name. What a theme cannot hold (the status bar, the other custom pictures, the font,\n"
     "tiles, animations, parts of the layout) is listed on standard error, one line each, with\n"
     "the Font= line for classicui.conf. Fcitx 5 reads a user's themes from\n"
     "~/.local/share/fcitx5/themes/<folder>, and Theme=<folder> (DarkTheme=<folder> too, for a\n"
     "desktop in dark mode) in ~/.config/fcitx5/conf/classicui.conf selects one; a folder named\n"
     "default, default-dark or plasma, which Fcitx keeps for itself, gets the suffix -tandel.\n"
     "PreeditEnabledByDefault=False in ~/.config/fcitx5/config keeps the pinyin string in the\n"
     "window. An existing DIR/theme.conf is replaced only with --force.\n"},
    {"apply-fcitx5",
     "Usage: tdskn apply-fcitx5 SKIN.tdskn [--vertical] [--name NAME] [--dark | --both]\n"
     "                          [--force]\n"
     "       tdskn apply-fcitx5 --undo\n"
     "\n"
     "Applies the skin to the user's Fcitx 5: writes its horizontal combined window\n"
     "(--vertical: the vertical one) as export-fcitx5 does into\n"
     "$XDG_DATA_HOME/fcitx5/themes/<folder> (~/.local/share/...), and selects it in\n"
     "$XDG_CONFIG_HOME/fcitx5/conf/classicui.conf, keeping every other line of it (where it is\n"
     "a symbolic link, in the file it points to): as the light theme (Theme=<folder>; when the\n"
     "file has UseDarkTheme=True, DarkTheme=<folder> too, or the skin is never seen on a dark\n"
     "desktop), with --dark as the dark theme (DarkTheme=<folder>), with --both as both; and\n"
     "Vertical Candidate List=True or False. Then asks a running Fcitx 5 over the session bus\n"
     "to reload its classic UI, so that the next candidate window wears the skin; without a\n"
     "running Fcitx 5 the theme takes effect at its next start. The whole exchange with the bus\n"
     "takes at most 3 seconds. The folder is named after the skin, or NAME, as export-fcitx5\n"
     "names it; a name Fcitx 5 keeps for itself or a theme installed for every user has gets\n"
     "the suffix -tandel. A folder the editor did not write is replaced only with --force.\n"
     "Nothing is written when classicui.conf cannot be. What the theme cannot hold is listed on\n"
     "standard error, one line each.\n"
     "\n"
     "Before the first apply changes anything, what it replaces is kept in\n"
     "$XDG_STATE_HOME/tandel-skin-editor/fcitx5-before-apply (~/.local/state/...): the\n"
     "classicui.conf lines and every theme folder an apply replaces. --undo puts all of it back\n"
     "as it was before the first of the applies since (classicui.conf byte for byte when nobody\n"
     "else changed it) and asks a running Fcitx 5 to reload. Exits with 1 when a running Fcitx 5\n"
     "refused to reload.\n"},
    {"import-fcitx5",
     "Usage: tdskn import-fcitx5 THEME_DIR OUT.tdskn [--font \"FAMILY, SIZE\"] [--force]\n"
     "\n"
     "Reads a Fcitx 5 classic UI theme (THEME_DIR/theme.conf and its pictures) into a new skin\n"
     "that every window wears: the panel's background with its margins as stretch bands, or its\n"
     "colours drawn as Fcitx 5 draws them; the overlay as the first custom picture; the content\n"
     "and text margins; the text, focused-candidate and comment colours; the highlight as the\n"
     "focused-candidate picture; the page buttons with the states Fcitx 5 shows. The font comes\n"
     "from --font, else the theme's [InputPanel] Font, else Font= in the user's classicui.conf,\n"
     "else Fcitx 5's Sans 10. What a skin cannot hold (blur, the menu, the shadow margin, SVG\n"
     "pictures) is listed on standard error, one line each. A theme without theme.conf, with a\n"
     "theme.conf that is not UTF-8, or with a picture that is missing, unreadable or larger than\n"
     "800 x 600 pixels is refused and nothing is written. An existing OUT is replaced only with\n"
     "--force.\n"},
    {"render-fcitx5",
     "Usage: tdskn render-fcitx5 SKIN.tdskn|THEME_DIR -o OUT.png [--vertical]\n"
     "                           [--candidates \"你好 你 拟 …\"] [--highlight N] [--preedit TEXT]\n"
     "                           [--aux TEXT] [--page first|middle|last] [--font \"Sans 10\"]\n"
     "                           [--scale F] [--fcitx 5.0|5.1] [--dpi N]\n"
     "\n"
     "Draws the input panel of a Fcitx 5 theme folder, or of the theme a skin exports (its\n"
     "horizontal window, with --vertical its vertical one; made in memory, nothing is written\n"
     "but OUT), as Fcitx 5's classic UI draws it, with Fcitx's own layout and painting rules:\n"
     "the window as Fcitx sizes it, transparent where the theme is. --fcitx picks the rules of\n"
     "Fcitx 5.0 (Debian 12) or of 5.1; by default those of the installed Fcitx 5, else 5.1.\n"
     "The panel shows what Fcitx 5 shows for the pinyin \"nihao\" with the pinyin in the\n"
     "application: 你好 你 拟 泥 逆 匿 妳, labelled 1. to 7., the first highlighted, on the\n"
     "first page. --candidates gives other candidates (separated by spaces), --highlight the\n"
     "highlighted one (1 for the first, 0 for none), --page which page of several it is,\n"
     "--preedit a pinyin line above the candidates (with the cursor at its end, as with\n"
     "PreeditEnabledByDefault=False), --aux a line between the pinyin and the candidates,\n"
     "--vertical a vertical list. The font is --font, else Font= in\n"
     "~/.config/fcitx5/conf/classicui.conf, else Sans 10, at --dpi dots per inch (default 96;\n"
     "Fcitx on X11 takes the screen's, Xft.dpi when it is set); --scale draws for a screen of\n"
     "that scale (0.25 to 8). Pictures Fcitx 5 could not read, or the view cannot (SVG), are\n"
     "listed on standard error and left out as Fcitx leaves them out.\n"},
    {"lint",
     "Usage: tdskn lint SKIN.tdskn|THEME_DIR [--fcitx 5.0|5.1] [--json] [--vertical]\n"
     "                  [--name NAME] [--font \"Sans 10\"]\n"
     "\n"
     "Checks a Fcitx 5 theme folder, or the theme a skin exports (its horizontal window, with\n"
     "--vertical its vertical one, named after the skin or NAME), for what Fcitx 5 does with it\n"
     "that the author did not mean. Each finding says what Fcitx does and how to mend it.\n"
     "Errors: nine-grid margins that leave a picture no middle (Fcitx 5.1 draws it a pixel off),\n"
     "a name Fcitx keeps for itself (default, default-dark, plasma) or that a theme installed\n"
     "for every user has, a picture Fcitx cannot read, a picture smaller than its margins, text\n"
     "the window cuts at its top or bottom. Warnings: candidate text on what lies behind it at a\n"
     "contrast under 3:1 (WCAG, measured on the drawn pixels, on a white and a black desktop\n"
     "where the panel lets them through), a focused candidate drawn as the others, keys of\n"
     "Fcitx 5.1 when checking for 5.0, an overlay the panel cuts or hides. The panel is the one\n"
     "render-fcitx5 draws for \"nihao\", with the pinyin in the application and in the panel,\n"
     "horizontal and vertical, in the skin's font, or for a folder in --font, else Font= in\n"
     "~/.config/fcitx5/conf/classicui.conf, else Sans 10. --fcitx picks the version's rules; by\n"
     "default those of the installed Fcitx 5, else 5.1. --json prints the findings as JSON.\n"
     "Exits with 1 when there is an error, else 0.\n"},
    {"package-fcitx5",
     "Usage: tdskn package-fcitx5 SKIN.tdskn OUT.tar.gz [--license ID] [--vertical]\n"
     "                            [--name NAME] [--force]\n"
     "\n"
     "Writes the skin's theme (its horizontal window, with --vertical its vertical one, named\n"
     "after the skin or NAME) as a package for Fcitx 5 users: OUT.tar.gz holds a folder <id>/\n"
     "(the theme's folder name) with theme.conf and its pictures, README.md (what the theme is,\n"
     "how to install and select it, the classicui.conf lines, the first Fcitx 5 version that\n"
     "shows it as meant, the screenshot), preview.png (the panel as render-fcitx5 draws it,\n"
     "horizontal above vertical), LICENSE and a Makefile whose install copies the theme into\n"
     "$(DESTDIR)$(PREFIX)/share/fcitx5/themes/<id>/ (PREFIX /usr/local by default). --license\n"
     "is MIT, CC-BY-4.0, CC-BY-SA-4.0 or GPL-3.0-or-later; without it, the license the skin\n"
     "keeps from the editor's last package. The theme is checked as lint checks it, for Fcitx\n"
     "5.0 and 5.1; the findings go to standard error, and a theme with an error is refused.\n"
     "An existing OUT is replaced only with --force.\n"},
    {"decode",
     "Usage: tdskn decode IMAGE OUT.png [--frames DIR]\n"
     "\n"
     "Writes the decoded picture as an RGBA PNG (straight alpha). With --frames, also writes\n"
     "every composed frame of an animation as DIR/frame_<k>.png, as the engine shows them.\n"},
};

}  // namespace

// Walks args once, from left to right. Names in valued consume the argument that follows them;
// names in flags stand alone. The result maps each option seen to its value, empty for a flag, and
// keeps every other argument in order as positional. It stops at the first problem with error set;
// what was gathered up to then stays in the result, so callers test error first. Example: with
// valued {"--name"} and flags {"--vertical"}, the arguments {"a.tdskn", "--name", "X",
// "--vertical"} give positional {"a.tdskn"} and options {"--name": "X", "--vertical": ""}.
Arguments parseArguments(const std::vector<std::string>& args,
                         const std::vector<std::string>& valued,
                         const std::vector<std::string>& flags) {
    Arguments parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (std::find(valued.begin(), valued.end(), a) != valued.end()) {
            // A valued option in last place has nothing to take; for example, {"--name"} alone
            // gives the error "--name needs a value".
            if (i + 1 == args.size()) {
                parsed.error = a + " needs a value";
                return parsed;
            }
            // The pre-increment consumes the value, so it is never read as an option or as a
            // positional, even when it starts with '-': "--name -x" names -x. A repeated option
            // keeps its last value.
            parsed.options[a] = args[++i];
        } else if (std::find(flags.begin(), flags.end(), a) != flags.end()) {
            // A flag is stored with an empty value, so callers test for it with contains rather
            // than by reading the value.
            parsed.options[a] = "";
        } else if (a.size() > 1 && a[0] == '-') {
            parsed.error = "unknown option " + a;
            return parsed;
        } else {
            // Positionals keep their command-line order, and commands index into them by position,
            // for example positional[0] as the input.
            parsed.positional.push_back(a);
        }
    }
    return parsed;
}

// True only for names that have an entry in kCommandHelp.
bool hasCommand(const std::string& command) {
    return kCommandHelp.contains(command);
}

// map::at throws std::out_of_range for a name without an entry, so check a name with hasCommand
// before calling this. The returned reference stays valid because the table is a namespace-scope
// constant that is never modified.
const std::string& commandHelp(const std::string& command) {
    return kCommandHelp.at(command);
}

// Writes "tdskn: " and the message as one line on standard error and returns 1, which commands
// return directly as their exit code for an operation that failed.
int fail(const std::string& message) {
    std::cerr << "tdskn: " << message << "\n";
    return 1;
}

// Exit code 2 tells a bad invocation apart from the 1 that fail returns. command must be a key of
// kCommandHelp, because commandHelp throws otherwise. The blank line sets the message apart from
// the help text that follows.
int usageError(const std::string& command, const std::string& message) {
    std::cerr << "tdskn " << command << ": " << message << "\n\n" << commandHelp(command);
    return 2;
}

}  // namespace tandel::tdskn
