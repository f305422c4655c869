#pragma once
// What the stage asks of whoever paints it. There are three kinds of thing to draw: artwork, plain
// shapes and text. The game never calls any of this; it arranges clips.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "stage/colour.h"
#include "stage/device.h"
#include "stage/geometry.h"

namespace marovelle {

enum class Quality { low, medium, high };

// A drawing under `assets/art/`: a catalogue entry ("hat/12") or a piece ("icon/star"), or one section of it.
struct Art {
    std::string path;
    std::string section = {};

    bool operator==(const Art&) const = default;
};

// The areas of a drawing that take a colour.
enum class Layer { c1, c2, c3, c4, c5 };
constexpr std::size_t layerCount = 5;

// The colours that mark those areas in the artwork.
constexpr std::array<Colour, layerCount> layerMarks{0xFF9AC1, 0x7A3FC2, 0x5FD9C3, 0x3F8FC4, 0xB07AC5};

// A box with round corners. A radius of half the box or more makes a pill or a circle.
struct RoundRect {
    Rect box;
    double radius = 0;

    bool operator==(const RoundRect&) const = default;
};

// The opaque fills of one drawing, laid over another to say how much of that is seen.
struct Stencil {
    Art art;
    Matrix placing = {};

    bool operator==(const Stencil&) const = default;
};

struct ArtLook {
    Art art;
    std::array<Colour, layerCount> layers = layerMarks;
    std::optional<RoundRect> crop = {};
    std::optional<Stencil> stencil = {};
};

struct ShapeLook {
    Rect box;
    double radius = 0;
    Colour fill = noColour;
    std::optional<Colour> fillBottom = {};  // makes the fill a gradient, top to bottom
    Colour outline = noColour;
    double outlineWidth = 2;

    bool operator==(const ShapeLook&) const = default;
};

enum class Font { quicksand, mplus };
enum class Align { start, centre, end };

struct TextStyle {
    double size = 16;
    Colour colour = 0x000000;
    Align align = Align::centre;
    Align verticalAlign = Align::centre;
    bool wrap = false;
    double smallestSize = 0;  // if not 0, text that does not fit shrinks as far as this
    Font font = Font::quicksand;
    Colour outline = noColour;
    double outlineWidth = 0;  // how far the outline stands out from the letters
    bool ellipsis = false;    // text that still does not fit is shown as far as it does, and ends in dots

    bool operator==(const TextStyle&) const = default;
};

constexpr double lineSpacing = 1.25;  // of the type size

struct TextLine {
    std::string text;  // with the space that it was broken at, without a line break
    double width = 0;
};

// Lines set in a box. Whatever falls outside the box is cut off.
struct TextLook {
    std::vector<TextLine> lines;
    TextStyle style;
    Rect box;

    // The top left corner of a line.
    Point cornerOfLine(std::size_t index) const;
};

class Artwork : public Service {
public:
    // Empty where there is no such drawing.
    virtual Rect bounds(const Art& art) = 0;
    virtual bool covers(const Art& art, Point point) = 0;

    // Those drawings will soon be shown: they may be read meanwhile, on cores that are spare.
    virtual void readSoon(const std::vector<std::string>& paths) { (void)paths; }
};

class Typesetter : public Service {
public:
    // Breaks at line breaks and, if the style wraps, wherever a line would grow wider than `width`.
    virtual std::vector<TextLine> lines(const std::string& text, const TextStyle& style, double width) = 0;
    virtual bool hasGlyphs(const std::string& text, Font font) = 0;
};

// Whether a clip, with all that holds it, lies elsewhere on the stage than it did at the end of the tick
// before the last, and whether it has grown or shrunk meanwhile: which decides what is worth caching. It
// follows from how clips were placed at the ends of ticks, never from what was painted, so that every paint
// of one state sees the same.
enum class Motion { still, moving, zooming };

struct Placement {
    Matrix matrix;  // from the clip to the stage
    double alpha = 1;
    Tint tint = {};
    Motion motion = Motion::still;
};

class Canvas : public Service {
public:
    virtual void draw(const ArtLook& look, const Placement& placement) = 0;
    virtual void draw(const ShapeLook& look, const Placement& placement) = 0;
    virtual void draw(const TextLook& look, const Placement& placement) = 0;
    virtual void pushMask(const RoundRect& mask, const Matrix& matrix) = 0;
    virtual void popMask() = 0;
};

}  // namespace marovelle
