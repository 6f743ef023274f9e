// What a person sees of a page's colours: the picture the web view paints,
// the colour of its ground and of its text, and their contrast ratio.
#pragma once

#include <cairo.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "gui_support/gui_support.h"

namespace tarvik::gui {

struct ScreenColours {
    double ground = 0;  // relative luminance of the most common colour
    double text = 0;    // of the most common colour clearly apart from it
    double Contrast() const {
        const double light = std::max(ground, text), dark = std::min(ground, text);
        return (light + 0.05) / (dark + 0.05);
    }
};

inline double Luminance(unsigned char r, unsigned char g, unsigned char b) {
    const auto channel = [](unsigned char c) {
        const double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}

// The colours of a picture (cairo ARGB32). The text is the colour that
// covers the most pixels after the ground among those clearly lighter or
// darker than it (tinted panels and the smoothed edges of glyphs do not count).
inline ScreenColours ColoursOf(cairo_surface_t* picture, int minPixels = 100) {
    ScreenColours colours;
    if (!picture || cairo_image_surface_get_format(picture) != CAIRO_FORMAT_ARGB32) return colours;
    cairo_surface_flush(picture);
    const unsigned char* data = cairo_image_surface_get_data(picture);
    const int width = cairo_image_surface_get_width(picture);
    const int height = cairo_image_surface_get_height(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    std::map<std::tuple<int, int, int>, int> counts;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = data + y * stride + 4 * x;  // B G R A
            ++counts[{p[2], p[1], p[0]}];
        }
    int most = 0;
    for (const auto& [c, n] : counts)
        if (n > most) {
            most = n;
            colours.ground = Luminance(std::get<0>(c), std::get<1>(c), std::get<2>(c));
        }
    colours.text = colours.ground;
    int textPixels = 0;
    for (const auto& [c, n] : counts) {
        const double l = Luminance(std::get<0>(c), std::get<1>(c), std::get<2>(c));
        if (n < minPixels || n <= textPixels || std::abs(l - colours.ground) < 0.2) continue;
        textPixels = n;
        colours.text = l;
    }
    return colours;
}

// The page as the web view paints it now.
inline ScreenColours ColoursOfPage(WebKitWebView* view) {
    struct Shot {
        cairo_surface_t* picture = nullptr;
        bool done = false;
    } shot;
    webkit_web_view_get_snapshot(
        view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* s = static_cast<Shot*>(data);
            s->picture =
                webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
            s->done = true;
        },
        &shot);
    WaitFor([&] { return shot.done; });
    const ScreenColours colours = ColoursOf(shot.picture);
    if (shot.picture) cairo_surface_destroy(shot.picture);
    return colours;
}

}  // namespace tarvik::gui
