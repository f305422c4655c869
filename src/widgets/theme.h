#pragma once
// The game's colours and type. Screens take their look from here and from the widgets, never from
// numbers of their own.

#include "stage/canvas.h"

namespace marovelle::theme {

constexpr Colour ink = 0x3B2A4A;    // outlines and text
constexpr Colour plum = 0x4B3A78;   // bars
constexpr Colour cream = 0xFFFAF4;  // panels
constexpr Colour mist = 0xEEE8FA;   // rows and wells on a panel
constexpr Colour lilac = 0x8D74E0;  // controls
constexpr Colour pink = 0xFF7FAE;   // current, close
constexpr Colour mint = 0x4FD0B4;   // go
constexpr Colour sun = 0xFFCF5A;    // selected
constexpr Colour sky = 0x6DB8F5;    // the other of a pair, beside pink
constexpr Colour white = 0xFFFFFF;
constexpr Colour dusk = 0x76679C;  // text of second rank
constexpr Colour alarm = 0xD93A5C;

constexpr double smallestText = 12;
constexpr double topBarHeight = 48;
constexpr double bottomBarHeight = 60;

// One line, which shrinks if it must.
constexpr TextStyle label(double size = 16, Align align = Align::centre, Colour colour = ink) {
    return {.size = size, .colour = colour, .align = align, .smallestSize = smallestText};
}

// As many lines as it needs.
constexpr TextStyle paragraph(double size = 16, Align align = Align::centre, Colour colour = ink) {
    TextStyle style = label(size, align, colour);
    style.wrap = true;
    return style;
}

// For a glimpse of the player's own text, which may be of any length.
constexpr TextStyle shortened(TextStyle style) {
    style.ellipsis = true;
    return style;
}

// Outlined, to be read over any picture.
constexpr TextStyle banner(double size = 24, Align align = Align::centre, Colour colour = white) {
    TextStyle style = label(size, align, colour);
    style.outline = ink;
    style.outlineWidth = 1 + size / 16;
    return style;
}

// A flat patch that groups things on a panel.
constexpr ShapeLook well(const Rect& box, Colour fill = mist, double radius = 12) {
    return {.box = box, .radius = radius, .fill = fill};
}

// An outlined sheet.
constexpr ShapeLook card(const Rect& box, Colour fill = cream, double radius = 14) {
    return {.box = box, .radius = radius, .fill = fill, .outline = ink};
}

}  // namespace marovelle::theme
