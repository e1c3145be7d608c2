/*
 * Rasterizer::render turns a Canvas's display list into an image. It opens a cairo drawing whose
 * pixel size comes from the point size and the scale, and std::visit hands each command to the
 * matching operator() of Replay. It then returns what the drawing holds. Replay sends path,
 * transform and line-style commands straight to the cairo context, but keeps the fill colour,
 * stroke colour and a collapsed-transform mark on its own stack, which moves with Save and
 * Restore. Text is laid out by TextLayout on a pango context made for the same cairo context.
 */
#include "platform/graphics/Rasterizer.h"

#include <numbers>

#include "platform/graphics/CairoSupport.h"
#include "platform/graphics/TextLayout.h"

namespace platform {

namespace {

struct PathRelease {
    void operator()(cairo_path_t* path) const { cairo_path_destroy(path); }
};

struct PangoContextRelease {
    void operator()(PangoContext* context) const { g_object_unref(context); }
};

cairo_line_cap_t cairoCap(LineCap cap) {
    switch (cap) {
        case LineCap::Butt:
            return CAIRO_LINE_CAP_BUTT;
        case LineCap::Round:
            return CAIRO_LINE_CAP_ROUND;
        case LineCap::Square:
            return CAIRO_LINE_CAP_SQUARE;
    }
    return CAIRO_LINE_CAP_BUTT;
}

cairo_line_join_t cairoJoin(LineJoin join) {
    switch (join) {
        case LineJoin::Miter:
            return CAIRO_LINE_JOIN_MITER;
        case LineJoin::Round:
            return CAIRO_LINE_JOIN_ROUND;
        case LineJoin::Bevel:
            return CAIRO_LINE_JOIN_BEVEL;
    }
    return CAIRO_LINE_JOIN_MITER;
}

void setSource(cairo_t* context, const Color& color) {
    cairo_set_source_rgba(context, color.red, color.green, color.blue, color.alpha);
}

// Plays the display list on a cairo context. cairo keeps one source for fills and strokes,
// so the two colours are kept here, per save level, with a mark for a transform that scaled
// everything to nothing (which cairo cannot take, and which shows nothing).
class Replay {
public:
    // cairo starts with a line width of 2; the display list assumes 1 until a SetLineWidth says
    // otherwise.
    explicit Replay(cairo_t* context) : context_(context) { cairo_set_line_width(context_, 1); }

    // The current state is copied, so the new level inherits the colours and the collapsed mark,
    // and later changes touch only that level.
    void operator()(const draw::Save&) {
        cairo_save(context_);
        states_.push_back(state());
    }
    // A Restore without a matching Save is ignored: the bottom state is never popped and cairo
    // never sees an unbalanced restore.
    void operator()(const draw::Restore&) {
        if (states_.size() == 1)
            return;
        cairo_restore(context_);
        states_.pop_back();
    }
    void operator()(const draw::Translate& c) { cairo_translate(context_, c.x, c.y); }
    // A zero factor would leave cairo a matrix it cannot invert, so the scale is not applied. The
    // level is marked instead, and fills, strokes, text, images and gradients on it draw nothing
    // until a Restore pops the mark.
    void operator()(const draw::Scale& c) {
        if (c.x == 0 || c.y == 0)
            state().collapsed = true;
        else
            cairo_scale(context_, c.x, c.y);
    }
    // Colours live only in the state; cairo's single source is set from them just before each fill
    // or stroke.
    void operator()(const draw::SetFillColor& c) { state().fill = c.color; }
    void operator()(const draw::SetStrokeColor& c) { state().stroke = c.color; }
    void operator()(const draw::SetLineWidth& c) { cairo_set_line_width(context_, c.width); }
    void operator()(const draw::SetLineCap& c) { cairo_set_line_cap(context_, cairoCap(c.cap)); }
    void operator()(const draw::SetLineJoin& c) { cairo_set_line_join(context_, cairoJoin(c.join)); }
    // An empty lengths list turns dashing off.
    void operator()(const draw::SetLineDash& c) {
        cairo_set_dash(context_, c.lengths.data(), static_cast<int>(c.lengths.size()), c.phase);
    }
    void operator()(const draw::BeginPath&) { cairo_new_path(context_); }
    void operator()(const draw::MoveTo& c) { cairo_move_to(context_, c.x, c.y); }
    void operator()(const draw::LineTo& c) { cairo_line_to(context_, c.x, c.y); }
    void operator()(const draw::CurveTo& c) {
        cairo_curve_to(context_, c.control1X, c.control1Y, c.control2X, c.control2Y, c.x, c.y);
    }
    // In cairo's y-down user space, cairo_arc's increasing angles run clockwise on screen, so it
    // serves clockwise arcs and cairo_arc_negative serves the rest.
    void operator()(const draw::Arc& c) {
        if (c.clockwise)
            cairo_arc(context_, c.centerX, c.centerY, c.radius, c.startAngle, c.endAngle);
        else
            cairo_arc_negative(context_, c.centerX, c.centerY, c.radius, c.startAngle, c.endAngle);
    }
    void operator()(const draw::ClosePath&) { cairo_close_path(context_); }
    void operator()(const draw::AddRect& c) {
        cairo_rectangle(context_, c.rect.minX(), c.rect.minY(), c.rect.width(), c.rect.height());
    }
    void operator()(const draw::AddRoundedRect& c) { addRoundedRect(c.rect, c.cornerRadius); }
    void operator()(const draw::Fill&) { fillPath(false); }
    void operator()(const draw::Stroke&) { strokePath(false); }
    // The fill keeps the path so the stroke outlines the same shape, and the stroke then clears
    // it.
    void operator()(const draw::FillAndStroke&) {
        fillPath(true);
        strokePath(false);
    }
    void operator()(const draw::Clip&) { cairo_clip(context_); }
    // FillRect and StrokeRect draw a rectangle of their own without disturbing a path being built;
    // under a collapsed transform fillPath and strokePath skip the drawing.
    void operator()(const draw::FillRect& c) {
        withOwnPath([&] {
            cairo_rectangle(context_, c.rect.minX(), c.rect.minY(), c.rect.width(), c.rect.height());
            fillPath(false);
        });
    }
    void operator()(const draw::StrokeRect& c) {
        withOwnPath([&] {
            cairo_rectangle(context_, c.rect.minX(), c.rect.minY(), c.rect.width(), c.rect.height());
            strokePath(false);
        });
    }
    void operator()(const draw::DrawText& c) {
        if (state().collapsed)
            return;
        withOwnPath([&] { drawText(c); });
    }
    void operator()(const draw::DrawImage& c) {
        if (state().collapsed)
            return;
        withOwnPath([&] { cairo::drawImage(context_, c.image, c.rect); });
    }
    void operator()(const draw::FillLinearGradient& c) {
        if (state().collapsed)
            return;
        withOwnPath([&] { fillGradient(c); });
    }

private:
    struct State {
        Color fill = Color::white(0);
        Color stroke = Color::white(0);
        bool collapsed = false;
    };

    State& state() { return states_.back(); }

    // keepPath chooses between cairo's preserving and consuming call. On a collapsed level nothing
    // is drawn, yet the path is still cleared where it would have been consumed, so later commands
    // see the same path either way.
    void fillPath(bool keepPath) {
        if (state().collapsed) {
            if (!keepPath)
                cairo_new_path(context_);
            return;
        }
        // Text, images and gradients replace cairo's source, so the source is set again here every
        // time.
        setSource(context_, state().fill);
        keepPath ? cairo_fill_preserve(context_) : cairo_fill(context_);
    }

    void strokePath(bool keepPath) {
        if (state().collapsed) {
            if (!keepPath)
                cairo_new_path(context_);
            return;
        }
        setSource(context_, state().stroke);
        keepPath ? cairo_stroke_preserve(context_) : cairo_stroke(context_);
    }

    // Runs draw on an empty path and gives the current path back afterwards.
    template <typename Draw>
    void withOwnPath(Draw draw) {
        // The path is copied out first because the drawing calls build and consume paths of their
        // own (the gradient adds and fills a rectangle), which would otherwise swallow or extend
        // the caller's path.
        std::unique_ptr<cairo_path_t, PathRelease> path(cairo_copy_path(context_));
        cairo_new_path(context_);
        draw();
        // Clears whatever draw left behind before the saved path is put back.
        cairo_new_path(context_);
        cairo_append_path(context_, path.get());
    }

    void addRoundedRect(const Rect& rect, double radius) {
        constexpr double quarter = std::numbers::pi / 2;
        // A new sub-path keeps the first arc from being joined by a line to the previous current
        // point. Corners are traced clockwise on screen from the top-right, and cairo joins each
        // arc to the last with a straight edge. Example: rect (0, 0, 100, 50) with radius 10 puts
        // the corner centres at (90, 10), (90, 40), (10, 40) and (10, 10).
        cairo_new_sub_path(context_);
        cairo_arc(context_, rect.maxX() - radius, rect.minY() + radius, radius, -quarter, 0);
        cairo_arc(context_, rect.maxX() - radius, rect.maxY() - radius, radius, 0, quarter);
        cairo_arc(context_, rect.minX() + radius, rect.maxY() - radius, radius, quarter, 2 * quarter);
        cairo_arc(context_, rect.minX() + radius, rect.minY() + radius, radius, 2 * quarter, 3 * quarter);
        cairo_close_path(context_);
    }

    void drawText(const draw::DrawText& c) {
        // The pango context is made for this cairo context and configured like the measuring one,
        // so text draws with the widths TextMeasurer reports.
        std::unique_ptr<PangoContext, PangoContextRelease> pango(pango_cairo_create_context(context_));
        TextLayout::configure(pango.get());
        TextLayout layout(pango.get(), c.text, c.font);
        double width = layout.size().width;
        // Example: x 100 and width 40 give left 80 when centred, 60 when right-anchored, and 100
        // otherwise.
        double left = c.anchor == TextAnchor::Center  ? c.x - width / 2
                      : c.anchor == TextAnchor::Right ? c.x - width
                                                      : c.x;
        setSource(context_, c.color);
        // show places the layout's top-left corner, so the top is the baseline raised by the
        // layout's ascent: baseline 50 with an ascent of 12 draws from y 38.
        layout.show(context_, left, c.baseline - layout.baseline());
    }

    void fillGradient(const draw::FillLinearGradient& c) {
        const Rect& rect = c.rect;
        cairo::Pattern gradient(
            cairo_pattern_create_linear(rect.minX(), rect.minY(), rect.minX(), rect.maxY()));
        double last = static_cast<double>(c.colors.size() - 1);
        for (std::size_t i = 0; i < c.colors.size(); ++i) {
            const Color& color = c.colors[i];
            // Stops are spread evenly: three colours sit at 0, 0.5 and 1, and a single colour at
            // 0. With no colours the loop adds no stops.
            double offset = last == 0 ? 0 : static_cast<double>(i) / last;
            cairo_pattern_add_color_stop_rgba(gradient.get(), offset, color.red, color.green, color.blue,
                                              color.alpha);
        }
        // The gradient is the source only for this rectangle; the next fill or stroke sets its own
        // colour again.
        cairo_set_source(context_, gradient.get());
        cairo_rectangle(context_, rect.minX(), rect.minY(), rect.width(), rect.height());
        cairo_fill(context_);
    }

    cairo_t* context_;
    // Starts with one state, and Restore never pops it, so state() always has a back element.
    std::vector<State> states_{State{}};
};

}  // namespace

Image Rasterizer::render(const Canvas& canvas, Size size, double scale) {
    cairo::Drawing drawing(Bitmap::pixelsFor(size.width, scale), Bitmap::pixelsFor(size.height, scale),
                           scale);
    Replay replay(drawing.context.get());
    // Commands are replayed in list order on one Replay, so its state stack carries over from
    // command to command.
    for (const DrawCommand& command : canvas.commands())
        std::visit(replay, command);
    return drawing.finish();
}

}  // namespace platform
