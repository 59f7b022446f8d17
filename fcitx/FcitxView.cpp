/*
 * Draws a theme's input panel into a bitmap with straight alpha, following the chosen Fcitx
 * version's rules. draw sets up the shared PanelText and lays out the preedit, aux and candidate
 * texts with laidOutTexts. It hands their measures to layoutPanel for the geometry, paints with
 * PanelPainter on a Cairo ARGB32 surface at the scale, and converts the premultiplied pixels with
 * copyStraight. drawnTexts reuses the same layouts and geometry to report where each text's ink
 * lies. The PanelText must be set up before any layout, drawing or ink box, since every step reads
 * it.
 */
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

// Both versions start from the normal and highlighted candidate colours. In 5.0 all three plain
// texts share the first, and all three highlighted texts share the second.
TextColours textColours(const InputPanelConfig& panel, FcitxVersion version) {
    const TextColour text = textColour(panel.normalColour);
    const TextColour highlighted = textColour(panel.highlightCandidateColour);
    if (version == FcitxVersion::V5_0) {
        return {text, text, text, highlighted, highlighted, highlighted};
    }
    // Takes the theme's own colour for a label or comment when it gives one, else the fallback
    // passed in.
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

// One candidate's three layouts. In 5.0 the comment is never laid out and stays
// default-constructed.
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
    // Only 5.1 passes the theme's label size factor; nullopt leaves the label at the layout's own
    // size.
    out.label = text.layout(candidate.label, highlighted ? colours.highlightedLabel : colours.label,
                            LineMode::Split,
                            v51 ? std::optional<int>(panel.labelTextSizeFactor) : std::nullopt);
    out.text = text.layout(candidate.text, highlighted ? colours.highlightedText : colours.text,
                           LineMode::Split);
    if (v51) {
        // An empty comment stays empty, so no lone space is laid out or measured.
        out.comment = text.layout(candidate.comment.empty() ? "" : " " + candidate.comment,
                                  highlighted ? colours.highlightedComment : colours.comment,
                                  LineMode::Split, panel.commentTextSizeFactor);
    }
    return out;
}

// The panel's texts laid out, and their sizes as the layout takes them.
struct PanelTexts {
    PanelTextLayout preedit, aux;
    std::vector<CandidateTexts> candidates;
    PanelMeasures measures;
};

// The preedit is laid out as one paragraph, the aux line as given, and candidate texts split into
// lines. A line's width is recorded only when it is not empty, and the painter, drawnTexts and
// draw test that width to decide whether the line shows.
PanelTexts laidOutTexts(const PanelText& text, const PanelContent& content,
                        const PanelTheme& theme) {
    const InputPanelConfig& panel = theme.config.inputPanel;
    const TextColours colours = textColours(panel, theme.version);
    PanelTexts out;
    PanelMeasures& measures = out.measures;
    measures.fontHeight = text.fontHeight();
    out.preedit = text.layout(content.preedit, colours.text, LineMode::OneParagraph);
    if (!out.preedit.measure.empty) {
        measures.preeditWidth = out.preedit.measure.width;
    }
    out.aux = text.layout(content.aux, colours.text, LineMode::AsGiven);
    if (!out.aux.measure.empty) {
        measures.auxWidth = out.aux.measure.width;
    }
    for (std::size_t i = 0; i < content.candidates.size(); ++i) {
        // The highlight index is compared only when it is non-negative, so a negative index marks
        // no candidate.
        const CandidateTexts& texts = out.candidates.emplace_back(candidateTexts(
            text, content.candidates[i], colours,
            content.highlight >= 0 && std::size_t(content.highlight) == i, panel, theme.version));
        measures.candidates.push_back(
            {texts.label.measure, texts.text.measure, texts.comment.measure});
    }
    const PanelPictures& pictures = theme.pictures;
    // Button sizes are measured only when there is a page to turn and both pictures exist.
    // Otherwise the layout gets no button sizes, and paintButtons finds no button places.
    if ((content.hasPrev || content.hasNext) && pictures.prev && pictures.next) {
        measures.prevButton = surfaceSize(pictures.prev.get());
        measures.nextButton = surfaceSize(pictures.next.get());
    }
    return out;
}

// Paints the panel in InputWindow::paint's order: the background, the page buttons under the
// text in 5.0, the preedit line with its cursor, the aux line, each candidate with its highlight,
// the page buttons over the text in 5.1.
class PanelPainter {
public:
    // BehindTexts clears textsShown_, which keeps the background, highlights and buttons but skips
    // every text and the cursor.
    PanelPainter(cairo_t* cr, const PanelText& text, const PanelTheme& theme,
                 const PanelContent& content, const PanelTexts& texts,
                 const PanelGeometry& geometry, double scale, ViewLayers layers)
        : cr_(cr),
          text_(text),
          theme_(theme),
          panel_(theme.config.inputPanel),
          content_(content),
          texts_(texts),
          geometry_(geometry),
          scale_(scale),
          textsShown_(layers == ViewLayers::Everything) {}

    void paint() {
        // Scaling first lets every later coordinate stay in unscaled window pixels.
        cairo_scale(cr_, scale_, scale_);
        // SOURCE makes the background replace the surface's pixels, alpha included, so its
        // transparent parts stay transparent. OVER then blends everything drawn on top.
        cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
        paintBackground(cr_, theme_.pictures.background, panel_.background, geometry_.window, 1.0,
                        scale_, theme_.version);
        cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
        if (theme_.version == FcitxVersion::V5_0) {
            paintButtons();
        }
        if (textsShown_) {
            paintLines();
        }
        // Candidates are visited even when texts are hidden, so the highlight background is still
        // painted.
        for (std::size_t i = 0; i < texts_.candidates.size(); ++i) {
            paintCandidate(i);
        }
        if (theme_.version == FcitxVersion::V5_1) {
            paintButtons();
        }
    }

private:
    void paintLines() {
        const int fontHeight = texts_.measures.fontHeight;
        if (texts_.measures.preeditWidth) {
            text_.draw(cr_, texts_.preedit, geometry_.preedit, fontHeight);
            // The cursor sits after the whole preedit, one pixel right of its end. For example, a
            // preedit placed at x 10 whose end is at 40 gets a cursor at x 51. The cursor is a
            // 2-pixel line one font height tall in the normal colour.
            const double cursor = geometry_.preedit.x +
                                  PanelText::cursorX(texts_.preedit, int(content_.preedit.size())) +
                                  1;
            // Saving and restoring keeps the cursor's colour and line width from reaching later
            // drawing.
            cairo_save(cr_);
            setSourceColour(cr_, panel_.normalColour);
            cairo_set_line_width(cr_, 2);
            cairo_move_to(cr_, cursor, geometry_.preedit.y);
            cairo_line_to(cr_, cursor, geometry_.preedit.y + fontHeight);
            cairo_stroke(cr_);
            cairo_restore(cr_);
        }
        if (texts_.measures.auxWidth) {
            text_.draw(cr_, texts_.aux, geometry_.aux, fontHeight);
        }
    }

    void paintCandidate(std::size_t i) {
        const CandidateGeometry& place = geometry_.candidates[i];
        if (content_.highlight >= 0 && std::size_t(content_.highlight) == i) {
            cairo_save(cr_);
            // The highlight is painted with its top-left corner as the origin, at its own width
            // and height.
            cairo_translate(cr_, place.highlight.left, place.highlight.top);
            paintBackground(cr_, theme_.pictures.highlight, panel_.highlight,
                            {place.highlight.width(), place.highlight.height()}, 1.0, scale_,
                            theme_.version);
            cairo_restore(cr_);
        }
        if (!textsShown_) {
            return;
        }
        const CandidateTexts& texts = texts_.candidates[i];
        // Each of the label, text and comment is drawn at its own place with its own font height,
        // since 5.1 may size labels and comments differently from the text. Empty layouts are
        // skipped.
        for (const auto& [layout, at] :
             {std::pair{&texts.label, place.label}, std::pair{&texts.text, place.text},
              std::pair{&texts.comment, place.comment}}) {
            if (!layout->measure.empty) {
                text_.draw(cr_, *layout, at, layout->measure.fontHeight);
            }
        }
    }

    void paintButtons() {
        // Buttons are painted only when the layout placed both. A button with no page behind it is
        // drawn at kUnavailableButtonAlpha, the other at full opacity.
        if (geometry_.prevButton && geometry_.nextButton) {
            paintButton(cr_, theme_.pictures.next.get(), *geometry_.nextButton,
                        content_.hasNext ? 1.0 : kUnavailableButtonAlpha);
            paintButton(cr_, theme_.pictures.prev.get(), *geometry_.prevButton,
                        content_.hasPrev ? 1.0 : kUnavailableButtonAlpha);
        }
    }

    // Every member refers to an object owned by the caller, which must outlive the painter. draw
    // builds and uses the painter within one expression.
    cairo_t* cr_;
    const PanelText& text_;
    const PanelTheme& theme_;
    const InputPanelConfig& panel_;
    const PanelContent& content_;
    const PanelTexts& texts_;
    const PanelGeometry& geometry_;
    double scale_;
    bool textsShown_;
};

// Where each text's ink lies, in the painter's order.
std::vector<DrawnText> drawnTexts(const PanelText& text, const PanelTexts& texts,
                                  const PanelGeometry& geometry) {
    std::vector<DrawnText> drawn;
    // Empty ink boxes are dropped. The candidate index is -1 for the preedit and aux lines.
    auto add = [&](const PanelTextLayout& layout, Point at, int lineHeight, int candidate) {
        const Rect ink = text.inkBox(layout, at, lineHeight);
        if (!ink.isEmpty()) {
            drawn.push_back({ink, candidate});
        }
    };
    const int fontHeight = texts.measures.fontHeight;
    if (texts.measures.preeditWidth) {
        add(texts.preedit, geometry.preedit, fontHeight, -1);
    }
    if (texts.measures.auxWidth) {
        add(texts.aux, geometry.aux, fontHeight, -1);
    }
    // Candidates are visited in the painter's order, label, text, comment, so entries follow
    // drawing order.
    for (std::size_t i = 0; i < texts.candidates.size(); ++i) {
        const CandidateTexts& candidate = texts.candidates[i];
        const CandidateGeometry& place = geometry.candidates[i];
        for (const auto& [layout, at] : {std::pair{&candidate.label, place.label},
                                         std::pair{&candidate.text, place.text},
                                         std::pair{&candidate.comment, place.comment}}) {
            if (!layout->measure.empty) {
                add(*layout, at, layout->measure.fontHeight, int(i));
            }
        }
    }
    return drawn;
}

// The surface's premultiplied pixels with straight alpha.
void copyStraight(cairo_surface_t* surface, Bitmap& picture) {
    // The flush makes sure all of Cairo's drawing has reached the pixel data before it is read.
    cairo_surface_flush(surface);
    const std::uint8_t* data = cairo_image_surface_get_data(surface);
    const std::size_t stride = std::size_t(cairo_image_surface_get_stride(surface));
    for (int y = 0; y < picture.height(); ++y) {
        // Source rows are walked by Cairo's stride, which may be wider than four bytes per pixel.
        const std::uint8_t* from = data + std::size_t(y) * stride;
        std::uint8_t* to = picture.row(y);
        for (int x = 0; x < picture.width(); ++x, from += 4, to += 4) {
            const unsigned alpha = from[3];
            for (int c = 0; c < 3; ++c) {
                // Each colour channel is divided back by alpha, with rounding. For example, a
                // premultiplied 64 at alpha 128 gives (64·255 + 64) / 128 = 128. A fully
                // transparent pixel becomes 0.
                to[c] = alpha == 0 ? 0 : std::uint8_t((from[c] * 255u + alpha / 2) / alpha);
            }
            to[3] = std::uint8_t(alpha);
        }
    }
}

}  // namespace

// The window size is rounded after scaling. For example, a 301 x 80 window at scale 1.25 becomes
// 376 x 100 pixels.
std::optional<ViewPicture> FcitxView::draw(const PanelTheme& theme, const PanelContent& content,
                                           const ViewSettings& settings, std::string* why,
                                           ViewLayers layers) {
    // Written as !(scale > 0), the test also refuses NaN, and the isfinite test refuses infinity.
    if (!(settings.scale > 0) || !std::isfinite(settings.scale)) {
        refuse(why, "the scale must be a number above 0");
        return std::nullopt;
    }
    text_.setUp({settings.font, settings.dpi, settings.language, settings.inputMethodLanguage,
                 theme.version});
    const PanelTexts texts = laidOutTexts(text_, content, theme);
    // With no candidates, no preedit and no aux line, there is nothing to draw.
    if (texts.candidates.empty() && !texts.measures.preeditWidth && !texts.measures.auxWidth) {
        refuse(why, "the panel shows nothing, and Fcitx shows no window for it");
        return std::nullopt;
    }
    const PanelGeometry geometry =
        layoutPanel(texts.measures, theme.config.inputPanel, settings.vertical, theme.version);

    const double width = std::round(geometry.window.cx * settings.scale);
    const double height = std::round(geometry.window.cy * settings.scale);
    std::optional<Bitmap> picture;
    // A size that rounds below 1 or exceeds kMaxSurfaceSide gets no bitmap, and a failed surface
    // is reported the same way below.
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
    {
        CairoPtr cr(cairo_create(surface.get()));
        PanelPainter(cr.get(), text_, theme, content, texts, geometry, settings.scale, layers)
            .paint();
    }
    copyStraight(surface.get(), *picture);
    return ViewPicture{std::move(*picture), geometry, drawnTexts(text_, texts, geometry)};
}

}  // namespace tandel::fcitx
