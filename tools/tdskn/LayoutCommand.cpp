/*
 * Reports how the skin engine lays out a skin, so a skin's geometry can be checked from the
 * command line. runLayout checks the options, loads the skin from a file or from --new, lays the
 * document out and hands its payload to CInputSkinImpl. It then runs Layout on the status root or
 * the window root, using a context that holds a 1×1 alpha canvas. The filled context, the
 * rectangles, margins and caret the engine returns, and the control tree under the root are
 * gathered into one Report. That Report is printed as JSON or as text. The built-in picture module
 * is set on the ResourceCache before LoadSkin, and the cache is released after printing.
 */
#include "LayoutCommand.h"

#include <iostream>

#include "BuiltInPictures.h"
#include "InputSkin.h"
#include "Report.h"
#include "Scenarios.h"
#include "SkinParser.h"
#include "SkinSource.h"

namespace tandel::tdskn {
namespace {

// Pairs the text --scenario is matched against with the function that returns that canned
// scenario, so the scenario object is fetched only for the entry chosen.
struct NamedScenario {
    const char* name;
    CannedScenario& (*get)();
};
// The first entry, INPUT_INFO, is the scenario used when --scenario is absent. The names must
// agree with the usage message in runLayout, which lists them by hand.
constexpr NamedScenario kScenarios[] = {{"INPUT_INFO", &INPUT_INFO},
                                        {"INPUT_INFO0", &INPUT_INFO0},
                                        {"INPUT_INFO3", &INPUT_INFO3},
                                        {"INPUT_INFO9", &INPUT_INFO9},
                                        {"INPUT_INFO_LONG", &INPUT_INFO_LONG}};

Report rectReport(const Rect& r) {
    Report out;
    out.add("left", r.left);
    out.add("top", r.top);
    out.add("right", r.right);
    out.add("bottom", r.bottom);
    return out;
}

// Each value is narrowed to int before it is pushed, so an array of any numeric type is reported
// as a list of plain integers.
template <typename Number>
Report listReport(const Number* values, std::size_t count) {
    Report out = Report::list();
    for (std::size_t i = 0; i < count; ++i) {
        out.push(int(values[i]));
    }
    return out;
}

// Shared by the status report and the window report, because both contexts start with the
// ContextHead fields; windowContextReport passes a whole LayoutContext to it.
void addContextHead(Report& out, const ContextHead& head) {
    out.add("width", head.width);
    out.add("height", head.height);
    out.add("overflowLeft", head.overflowLeft);
    out.add("overflowTop", head.overflowTop);
    out.add("overflowRight", head.overflowRight);
    out.add("overflowBottom", head.overflowBottom);
}

// The fixed arrays are listed in full through std::size, not only the entries Layout used. The
// scenario name is written as "scheme" next to the fields the engine filled in.
Report windowContextReport(const LayoutContext& c, const char* scenario) {
    Report out;
    addContextHead(out, c);
    out.add("options", listReport(c.options, std::size(c.options)));
    out.add("caretOffsetX", c.caretOffsetX);
    out.add("caretOffsetY", c.caretOffsetY);
    out.add("prevPageLeft", c.prevPageLeft);
    out.add("prevPageTop", c.prevPageTop);
    out.add("nextPageLeft", c.nextPageLeft);
    out.add("nextPageTop", c.nextPageTop);
    out.add("tipCells", listReport(c.tipCells, std::size(c.tipCells)));
    out.add("compTextRect", rectReport(c.compTextRect));
    out.add("convertedEndX", c.convertedEndX);
    out.add("candListRect", rectReport(c.candListRect));
    out.add("candTextX", c.candTextX);
    out.add("scheme", scenario);
    return out;
}

// Walks the control tree depth-first. Only a ZODBaseControl has an id, a type and children, so any
// other control is reported with its rect, its state and an empty children list.
Report controlReport(const IControl& control) {
    Report out;
    if (const auto* base = dynamic_cast<const ZODBaseControl*>(&control)) {
        out.add("id", base->id());
        out.add("type", base->type());
    }
    out.add("rect", rectReport(control.GetRect(0)));
    out.add("state", control.GetState());
    Report children = Report::list();
    if (const auto* base = dynamic_cast<const ZODBaseControl*>(&control)) {
        base->forEachChild([&](const IControl& child) { children.push(controlReport(child)); });
    }
    out.add("children", std::move(children));
    return out;
}

}  // namespace

int runLayout(const std::vector<std::string>& args) {
    Arguments a =
        parseArguments(args, {"--kind", "--scenario", "--dpi"}, {"--new", "--status", "--json"});
    if (!a.error.empty()) {
        return usageError("layout", a.error);
    }
    const bool fromNew = a.options.contains("--new");
    // Exactly one source is allowed. For example, a file together with --new counts 2 and is
    // refused, and neither of them counts 0 and is refused too.
    if (int(a.positional.size()) + int(fromNew) != 1) {
        return usageError("layout", "give one skin: a file or --new");
    }
    const bool status = a.options.contains("--status");
    const auto kindOption = a.options.find("--kind");
    // --status and --kind exclude each other and one of them is required: the test fails when both
    // are given or when neither is.
    if (status == (kindOption != a.options.end())) {
        return usageError("layout", "give --kind 0..3 or --status");
    }
    int kind = 0;
    if (!status) {
        const std::string& k = kindOption->second;
        // Only a single digit from 0 to 3 passes, so "03", "4" or "" are refused before the digit
        // is turned into a number with k[0] - '0'.
        if (k.size() != 1 || k[0] < '0' || k[0] > '3') {
            return usageError("layout", "--kind takes 0 to 3");
        }
        kind = k[0] - '0';
    }
    const NamedScenario* scenario = &kScenarios[0];
    if (auto named = a.options.find("--scenario"); named != a.options.end()) {
        // Cleared so that a name matching no entry is still null after the loop and can be
        // reported as a usage error.
        scenario = nullptr;
        for (const NamedScenario& s : kScenarios) {
            if (named->second == s.name) {
                scenario = &s;
            }
        }
        if (scenario == nullptr) {
            return usageError("layout",
                              "--scenario takes INPUT_INFO, INPUT_INFO0, INPUT_INFO3, "
                              "INPUT_INFO9 or INPUT_INFO_LONG");
        }
    }
    if (std::string problem = applyDpiOption(a); !problem.empty()) {
        return usageError("layout", problem);
    }
    SkinDocument document;
    if (std::string problem = loadSkinSource(a, document); !problem.empty()) {
        return fail(problem);
    }
    // layOut runs before payload() is taken, so the engine is given the bytes of the laid-out
    // document.
    document.layOut();

    // Set before LoadSkin, so that the engine's resource cache draws its pictures from
    // builtInPicture during loading and layout.
    ResourceCache::Instance().module = &builtInPicture;
    CInputSkinImpl skin;
    if (!skin.LoadSkin(kind, document.payload(), document.header.entryCount, 1)) {
        return fail("the engine could not load the skin");
    }
    // If the canvas cannot be created, the context gets a null canvas and layout still runs.
    std::optional<Canvas> canvas = Canvas::create(1, 1, Canvas::Kind::Alpha);
    Report out;
    if (status) {
        StatusContext context;
        context.canvas = canvas ? &*canvas : nullptr;
        // For the status root only the context head and the options are reported, followed by the
        // root's rect and outer margins.
        skin.Layout(kRootStatus, &context);
        Report head;
        addContextHead(head, context);
        head.add("options", listReport(context.options, std::size(context.options)));
        out.add("context", std::move(head));
        Rect rect;
        skin.GetRect(kRootStatus, &rect);
        out.add("rect", rectReport(rect));
        Rect margins;
        skin.GetOuterMargins(kRootStatus, &margins);
        out.add("outerMargins", rectReport(margins));
    } else {
        LayoutContext context;
        context.canvas = canvas ? &*canvas : nullptr;
        context.scheme = &scenario->get();
        skin.Layout(kRootWindow, &context);
        out.add("kind", kind);
        out.add("context", windowContextReport(context, scenario->name));
        // The window root and the inner part are reported separately as rectPart1 and rectPart2.
        Rect part1;
        Rect part2;
        skin.GetRect(kRootWindow, &part1);
        skin.GetRect(kRootInnerPart, &part2);
        out.add("rectPart1", rectReport(part1));
        out.add("rectPart2", rectReport(part2));
        Point caret;
        skin.GetCaretOffset(&caret);
        Report caretReport;
        caretReport.add("x", caret.x);
        caretReport.add("y", caret.y);
        out.add("caretOffset", std::move(caretReport));
        Rect margins;
        skin.GetOuterMargins(kRootWindow, &margins);
        out.add("outerMargins", rectReport(margins));
    }
    // The control tree is added only when the engine returns a root for the chosen kind; otherwise
    // the report has no "controls" key.
    if (const IControl* root = skin.root(status ? kRootStatus : kRootWindow)) {
        out.add("controls", controlReport(*root));
    }
    if (a.options.contains("--json")) {
        out.printJson(std::cout);
        std::cout << '\n';
    } else {
        out.printText(std::cout);
    }
    // Releases the pictures cached during loading and layout once the report has been printed.
    ResourceCache::Instance().releaseCache();
    return 0;
}

}  // namespace tandel::tdskn
