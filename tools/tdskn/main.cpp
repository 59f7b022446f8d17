// tdskn: the skin file tool for authors and scripts. It writes new skins, shows what a skin
// file holds, checks whether the editor can open it and takes its pictures out.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ApplyCommand.h"
#include "Bitmap.h"
#include "CommandLine.h"
#include "DurableFile.h"
#include "ExportCommand.h"
#include "FileBytes.h"
#include "ImageCommands.h"
#include "ImportCommand.h"
#include "LayoutCommand.h"
#include "LintCommand.h"
#include "PackageCommand.h"
#include "PictureSniff.h"
#include "RenderCommand.h"
#include "SetupHostCommand.h"
#include "SkinDocument.h"
#include "SkinFileReader.h"
#include "SkinInfo.h"
#include "SkinReport.h"
#include "SkinSignature.h"
#include "TextCodec.h"
#include "ViewCommand.h"

namespace fs = std::filesystem;
using namespace tandel;
using tandel::tdskn::Arguments;
using tandel::tdskn::commandHelp;
using tandel::tdskn::fail;
using tandel::tdskn::hasCommand;
using tandel::tdskn::parseArguments;
using tandel::tdskn::Report;
using tandel::tdskn::usageError;

namespace {

// Printed for help, for no arguments and after an unknown command.
constexpr const char* kUsage =
    "tdskn: the 澜石输入法 skin file tool\n"
    "\n"
    "Usage:\n"
    "  tdskn new OUT.tdskn [--name N] [--author A] [--email E] [--description D] [--force]\n"
    "  tdskn info FILE [--json]\n"
    "  tdskn verify FILE\n"
    "  tdskn extract FILE DIR\n"
    "  tdskn probe IMAGE [--json]\n"
    "  tdskn decode IMAGE OUT.png [--frames DIR]\n"
    "  tdskn render [SKIN.tdskn | --new | --installed SKINID] -o OUT.png [--scene 0..6]\n"
    "               [--background white|green|black|red] [--dpi N]\n"
    "  tdskn layout [SKIN.tdskn | --new] --kind 0..3 | --status [--scenario NAME] [--dpi N]\n"
    "               [--json]\n"
    "  tdskn setup-host DIR\n"
    "  tdskn export-fcitx5 SKIN.tdskn DIR [--vertical] [--name NAME] [--force]\n"
    "  tdskn import-fcitx5 THEME_DIR OUT.tdskn [--font \"FAMILY, SIZE\"] [--force]\n"
    "  tdskn apply-fcitx5 SKIN.tdskn [--vertical] [--name NAME]\n"
    "  tdskn render-fcitx5 SKIN.tdskn|THEME_DIR -o OUT.png [--vertical] [--candidates \"…\"]\n"
    "               [--highlight N] [--preedit TEXT] [--aux TEXT] [--page first|middle|last]\n"
    "               [--font \"Sans 10\"] [--scale F] [--fcitx 5.0|5.1] [--dpi N]\n"
    "  tdskn lint SKIN.tdskn|THEME_DIR [--fcitx 5.0|5.1] [--json] [--vertical] [--name NAME]\n"
    "               [--font \"Sans 10\"]\n"
    "  tdskn package-fcitx5 SKIN.tdskn OUT.tar.gz [--license ID] [--vertical] [--name NAME]\n"
    "               [--force]\n"
    "  tdskn COMMAND --help\n"
    "  tdskn --version\n";

// The size limit passed to readFileBytes allows the header plus twice the largest payload. Every
// read failure shares one message, because this function cannot tell them apart.
std::optional<std::vector<std::uint8_t>> readSkinBytes(const fs::path& path, std::string& why) {
    std::optional<std::vector<std::uint8_t>> bytes =
        readFileBytes(path, kSkinHeaderSize + 2 * kMaxPayloadSize);
    if (!bytes) {
        why = "cannot read " + path.string() + " (missing, unreadable or far too large)";
    }
    return bytes;
}

// Writes an empty skin whose header holds the given fields. An existing file is replaced only with
// --force. A path that cannot be examined counts as absent.
int runNew(const std::vector<std::string>& args) {
    Arguments a =
        parseArguments(args, {"--name", "--author", "--email", "--description"}, {"--force"});
    if (!a.error.empty()) {
        return usageError("new", a.error);
    }
    if (a.positional.size() != 1) {
        return usageError("new", "expected one output file");
    }
    fs::path out = a.positional[0];
    std::error_code error;
    if (fs::exists(out, error) && !a.options.contains("--force")) {
        return fail(out.string() + " exists; add --force to replace it");
    }
    // Options arrive as UTF-8 and are converted to UTF-16 for the header fields. A missing option
    // uses the fallback: the tool's name as the skin name, "Author" as the author, and empty email
    // and description.
    auto option = [&](const char* name, const char16_t* fallback) {
        auto it = a.options.find(name);
        return it != a.options.end() ? utf8ToUtf16(it->second) : std::u16string(fallback);
    };
    SkinInfoFields fields{option("--name", u"澜石输入法"), option("--author", u"Author"),
                          option("--email", u""), option("--description", u"")};
    SkinDocument document;
    std::string problem = applySkinInfo(document.header, fields, EmailRule::OptionalWhenEmpty);
    if (!problem.empty()) {
        return fail(problem);
    }
    // The skin id is computed from the name and author only after applySkinInfo has accepted the
    // fields.
    storeDigest(document.header.skinId, makeSkinId(fields.name, fields.author));
    if (!document.saveToFile(out)) {
        return fail("cannot write " + out.string());
    }
    std::cout << "wrote " << out.string() << "\n";
    return 0;
}

// A header that cannot be parsed stops the command before any report is printed. After that the
// report is always printed, and a payload that fails to inflate shows up both as payloadProblem
// and as a nonzero exit.
int runInfo(const std::vector<std::string>& args) {
    Arguments a = parseArguments(args, {}, {"--json"});
    if (!a.error.empty()) {
        return usageError("info", a.error);
    }
    if (a.positional.size() != 1) {
        return usageError("info", "expected one skin file");
    }
    std::string why;
    std::optional<std::vector<std::uint8_t>> bytes = readSkinBytes(a.positional[0], why);
    SkinFileContents contents;
    if (!bytes || !parseSkinFileHeader(*bytes, contents.header, &why)) {
        return fail(a.positional[0] + ": " + why);
    }
    Report report;
    report.add("file", a.positional[0]);
    report.add("fileSize", std::int64_t(bytes->size()));
    report.add("header", tdskn::describeHeader(contents.header));
    // A bad signature or a header the editor rejects is reported as a false value, not as a
    // failure.
    report.add("signatureVerifies", verifySignature(contents.header));
    std::string headerProblem;
    report.add("editorAccepts", checkSkinHeader(contents.header, &headerProblem));
    bool payloadRead = inflateSkinPayload(*bytes, contents, &why);
    if (payloadRead) {
        Report payload = tdskn::describePayload(contents);
        report.add("payload", std::move(payload));
    } else {
        report.add("payloadProblem", why);
    }
    if (a.options.contains("--json")) {
        report.printJson(std::cout);
        std::cout << "\n";
    } else {
        report.printText(std::cout);
    }
    return payloadRead ? 0 : fail(a.positional[0] + ": " + why);
}

// Runs the same full open the editor uses and prints only whether it succeeds.
int runVerify(const std::vector<std::string>& args) {
    Arguments a = parseArguments(args, {}, {});
    if (!a.error.empty()) {
        return usageError("verify", a.error);
    }
    if (a.positional.size() != 1) {
        return usageError("verify", "expected one skin file");
    }
    std::string why;
    std::optional<std::vector<std::uint8_t>> bytes = readSkinBytes(a.positional[0], why);
    if (!bytes || !openSkinFile(*bytes, &why)) {
        return fail(a.positional[0] + ": " + why);
    }
    std::cout << a.positional[0] << ": the editor can open this skin\n";
    return 0;
}

// Writes each present picture slot, from kFirstPictureSlot up to but not including kSlotCount, as
// "<slot>.<extension>". The extension comes from the format sniffed from the picture's bytes.
// Files already in the folder under those names are replaced.
int runExtract(const std::vector<std::string>& args) {
    Arguments a = parseArguments(args, {}, {});
    if (!a.error.empty()) {
        return usageError("extract", a.error);
    }
    if (a.positional.size() != 2) {
        return usageError("extract", "expected a skin file and a folder");
    }
    fs::path input = a.positional[0];
    fs::path folder = a.positional[1];
    std::string why;
    std::optional<std::vector<std::uint8_t>> bytes = readSkinBytes(input, why);
    SkinFileContents contents;
    if (!bytes || !parseSkinFileHeader(*bytes, contents.header, &why) ||
        !inflateSkinPayload(*bytes, contents, &why)) {
        return fail(input.string() + ": " + why);
    }
    std::error_code error;
    // create_directories succeeds when the folder already exists. Only a real error stops the
    // command.
    fs::create_directories(folder, error);
    if (error) {
        return fail("cannot create " + folder.string() + ": " + error.message());
    }
    int written = 0;
    for (int slot = kFirstPictureSlot; slot < kSlotCount; ++slot) {
        if (!contents.present[slot]) {
            continue;
        }
        std::span<const std::uint8_t> picture = contents.item(slot);
        fs::path out =
            folder / (std::to_string(slot) + "." + pictureExtension(pictureFormat(picture)));
        // The output name is checked before each write, so a skin file named like "3.png" inside
        // the target folder is never overwritten. A name that does not exist yet compares as not
        // equivalent.
        if (fs::equivalent(out, input, error)) {
            return fail("refusing to write over the input file " + input.string());
        }
        if (!replaceFile(out, picture)) {
            return fail("cannot write " + out.string());
        }
        ++written;
    }
    std::cout << "wrote " << written << " pictures to " << folder.string() << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // --version is recognised only as the sole argument. A bare call prints the usage and returns
    // 2, while an explicit help request returns 0.
    if (args.size() == 1 && args[0] == "--version") {
        std::cout << "tdskn " TANDEL_VERSION "\n";
        return 0;
    }
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::cout << kUsage;
        return args.empty() ? 2 : 0;
    }
    std::string command = args[0];
    args.erase(args.begin());
    // Each command decodes the pictures it draws once and exits.
    keepDecodedPicturesInHugePages(true);
    // The name is checked before --help, so "tdskn nosuch --help" still reports an unknown
    // command.
    if (!hasCommand(command)) {
        std::cerr << "tdskn: unknown command " << command << "\n\n" << kUsage;
        return 2;
    }
    // Any argument equal to --help, even one given as an option's value, shows that command's help
    // instead of running it.
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
        std::cout << commandHelp(command);
        return 0;
    }
    if (command == "new") {
        return runNew(args);
    }
    if (command == "info") {
        return runInfo(args);
    }
    if (command == "verify") {
        return runVerify(args);
    }
    if (command == "probe") {
        return tdskn::runProbe(args);
    }
    if (command == "decode") {
        return tdskn::runDecode(args);
    }
    if (command == "render") {
        return tdskn::runRender(args);
    }
    if (command == "layout") {
        return tdskn::runLayout(args);
    }
    if (command == "setup-host") {
        return tdskn::runSetupHost(args);
    }
    if (command == "export-fcitx5") {
        return tdskn::runExportFcitx5(args);
    }
    if (command == "apply-fcitx5") {
        return tdskn::runApplyFcitx5(args);
    }
    if (command == "import-fcitx5") {
        return tdskn::runImportFcitx5(args);
    }
    if (command == "render-fcitx5") {
        return tdskn::runRenderFcitx5(args);
    }
    if (command == "lint") {
        return tdskn::runLint(args);
    }
    if (command == "package-fcitx5") {
        return tdskn::runPackageFcitx5(args);
    }
    // Reached by every name hasCommand accepts that is not matched above, which is meant to be
    // only extract.
    return runExtract(args);
}
