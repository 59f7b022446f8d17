#include "FcitxView.h"

#include <cmath>
#include <sstream>

#include "BackgroundPainting.h"
#include "Refusal.h"

namespace tandel::fcitx {
namespace {

// Fcitx draws a page button that leads nowhere at 30 % opacity.
constexpr double kUnavailableButtonAlpha = 0.3;

// The colours of the panel's texts: the candidates' labels, texts and comments, plain and
// highlighted. 5.0 draws labels as texts; 5.1 has colours of their own for labels and comments,
// a comment without one taking the text's at 60 % opacity.
struct TextColours {
    TextColour text, label, comment;
    TextColour highlightedText, highlightedLabel, highlightedComment;
};

TextColours textColours(const InputPanelConfig& panel, FcitxVersion version) {
    const TextColour text = textColour(panel.normalColour);
    const TextColour highlighted = textColour(panel.highlightCandidateColour);
    if (version == FcitxVersion::V5_0) {
        return {text, text, text, highlighted, highlighted, highlighted};
    }
    auto either = [](const std::optional<Rgba>& own, TextColour otherwise) {
        return own ? textColour(*own) : otherwise;
    };
    return {text,
            either(panel.candidateLabelColour, text),
            either(panel.candidateCommentColour, dimmed(text)),
            highlighted,
            either(panel.highlightCandidateLabelColour, highlighted),
            either(panel.highlightCandidateCommentColour, dimmed(highlighted))};
}

struct CandidateTexts {
    PanelTextLayout label, text, comment;
};

// A candidate's texts as the version shows them. 5.1 sizes labels and comments by the theme's
// factors and puts a space before a comment; 5.0 shows no comments (its input methods had none
// to give).
CandidateTexts candidateTexts(const PanelText& text, const PanelCandidate& candidate,
                              const TextColours& colours, bool highlighted,
                              const InputPanelConfig& panel, FcitxVersion version) {
    CandidateTexts out;
    const bool v51 = version == FcitxVersion::V5_1;
    out.label = text.layout(candidate.label, highlighted ? colours.highlightedLabel : colours.label,
                            LineMode::Split,
                            v51 ? std::optional<int>(panel.labelTextSizeFactor) : std::nullopt);
    out.text = text.layout(candidate.text, highlighted ? colours.highlightedText : colours.text,
                           LineMode::Split);
    if (v51) {
        out.comment = text.layout(candidate.comment.empty() ? "" : " " + candidate.comment,
                                  highlighted ? colours.highlightedComment : colours.comment,
                                  LineMode::Split, panel.commentTextSizeFactor);
    }
    return out;
}

// The surface's premultiplied pixels with straight alpha.
void copyStraight(cairo_surface_t* surface, Bitmap& picture) {
    cairo_surface_flush(surface);
    const std::uint8_t* data = cairo_image_surface_get_data(surface);
    const std::size_t stride = std::size_t(cairo_image_surface_get_stride(surface));
    for (int y = 0; y < picture.height(); ++y) {
        const std::uint8_t* from = data + std::size_t(y) * stride;
        std::uint8_t* to = picture.row(y);
        for (int x = 0; x < picture.width(); ++x, from += 4, to += 4) {
            const unsigned alpha = from[3];
            for (int c = 0; c < 3; ++c) {
                to[c] = alpha == 0 ? 0 : std::uint8_t((from[c] * 255u + alpha / 2) / alpha);
            }
            to[3] = std::uint8_t(alpha);
        }
    }
}

}  // namespace

std::optional<ViewPicture> FcitxView::draw(const PanelTheme& theme, const PanelContent& content,
                                           const ViewSettings& settings, std::string* why) {
    if (!(settings.scale > 0) || !std::isfinite(settings.scale)) {
        refuse(why, "the scale must be a number above 0");
        return std::nullopt;
    }
    const FcitxVersion version = theme.version;
    const InputPanelConfig& panel = theme.config.inputPanel;
    const PanelPictures& pictures = theme.pictures;
    text_.setUp(
        {settings.font, settings.dpi, settings.language, settings.inputMethodLanguage, version});
    const TextColours colours = textColours(panel, version);

    PanelMeasures measures;
    measures.fontHeight = text_.fontHeight();
    const PanelTextLayout preedit =
        text_.layout(content.preedit, colours.text, LineMode::OneParagraph);
    if (!preedit.measure.empty) {
        measures.preeditWidth = preedit.measure.width;
    }
    const PanelTextLayout aux = text_.layout(content.aux, colours.text, LineMode::AsGiven);
    if (!aux.measure.empty) {
        measures.auxWidth = aux.measure.width;
    }
    std::vector<CandidateTexts> candidates;
    for (std::size_t i = 0; i < content.candidates.size(); ++i) {
        const CandidateTexts& texts = candidates.emplace_back(candidateTexts(
            text_, content.candidates[i], colours,
            content.highlight >= 0 && std::size_t(content.highlight) == i, panel, version));
        measures.candidates.push_back(
            {texts.label.measure, texts.text.measure, texts.comment.measure});
    }
    if ((content.hasPrev || content.hasNext) && pictures.prev && pictures.next) {
        measures.prevButton = surfaceSize(pictures.prev.get());
        measures.nextButton = surfaceSize(pictures.next.get());
    }
    if (candidates.empty() && !measures.preeditWidth && !measures.auxWidth) {
        refuse(why, "the panel shows nothing, and Fcitx shows no window for it");
        return std::nullopt;
    }
    const PanelGeometry geometry = layoutPanel(measures, panel, settings.vertical, version);

    const double width = std::round(geometry.window.cx * settings.scale);
    const double height = std::round(geometry.window.cy * settings.scale);
    std::optional<Bitmap> picture;
    if (width >= 1 && height >= 1 && width <= kMaxSurfaceSide && height <= kMaxSurfaceSide) {
        picture = Bitmap::create(int(width), int(height), kMaxSurfaceSide);
    }
    SurfacePtr surface;
    if (picture) {
        surface.reset(
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture->width(), picture->height()));
    }
    if (!picture || cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        std::ostringstream problem;
        problem << "the window, " << geometry.window.cx << " x " << geometry.window.cy
                << " pixels at scale " << settings.scale << ", is too large to draw";
        refuse(why, problem.str());
        return std::nullopt;
    }
    picture->setHasAlpha(true);

    CairoPtr cr(cairo_create(surface.get()));
    cairo_t* c = cr.get();
    cairo_scale(c, settings.scale, settings.scale);
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    paintBackground(c, pictures.background, panel.background, geometry.window, 1.0, settings.scale,
                    version);
    cairo_set_operator(c, CAIRO_OPERATOR_OVER);

    auto paintButtons = [&] {
        if (geometry.prevButton && geometry.nextButton) {
            paintButton(c, pictures.next.get(), *geometry.nextButton,
                        content.hasNext ? 1.0 : kUnavailableButtonAlpha);
            paintButton(c, pictures.prev.get(), *geometry.prevButton,
                        content.hasPrev ? 1.0 : kUnavailableButtonAlpha);
        }
    };
    // 5.0 paints the page buttons under the text, 5.1 over it.
    if (version == FcitxVersion::V5_0) {
        paintButtons();
    }
    if (measures.preeditWidth) {
        text_.draw(c, preedit, geometry.preedit, measures.fontHeight);
        const double cursor =
            geometry.preedit.x + PanelText::cursorX(preedit, int(content.preedit.size())) + 1;
        cairo_save(c);
        setSourceColour(c, panel.normalColour);
        cairo_set_line_width(c, 2);
        cairo_move_to(c, cursor, geometry.preedit.y);
        cairo_line_to(c, cursor, geometry.preedit.y + measures.fontHeight);
        cairo_stroke(c);
        cairo_restore(c);
    }
    if (measures.auxWidth) {
        text_.draw(c, aux, geometry.aux, measures.fontHeight);
    }
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const CandidateGeometry& place = geometry.candidates[i];
        if (content.highlight >= 0 && std::size_t(content.highlight) == i) {
            cairo_save(c);
            cairo_translate(c, place.highlight.left, place.highlight.top);
            paintBackground(c, pictures.highlight, panel.highlight,
                            {place.highlight.width(), place.highlight.height()}, 1.0,
                            settings.scale, version);
            cairo_restore(c);
        }
        const CandidateTexts& texts = candidates[i];
        for (const auto& [layout, at] :
             {std::pair{&texts.label, place.label}, std::pair{&texts.text, place.text},
              std::pair{&texts.comment, place.comment}}) {
            if (!layout->measure.empty) {
                text_.draw(c, *layout, at, layout->measure.fontHeight);
            }
        }
    }
    if (version == FcitxVersion::V5_1) {
        paintButtons();
    }
    copyStraight(surface.get(), *picture);
    return ViewPicture{std::move(*picture), geometry};
}

}  // namespace tandel::fcitx
