/*
 * Picks the smallest bubble that suits a line of speech, then lays out its drawing and its text to
 * match. drawbubble runs the whole path: the ruler wraps the text at the widest width, the line
 * count and length give a frame, the frame gives back a size, and that size sets both the drawing
 * and the text box. The numbering of frames depends on the font, so bubblesizeframe and
 * sizeOfFrame must be changed together.
 */
#include "widgets/speech_bubble.h"

#include <array>

#include "stage/stage.h"
#include "stage/text.h"
#include "widgets/bubble_colours.h"
#include "widgets/plate.h"

namespace marovelle {
namespace {

constexpr int fullLineSize = 4;
constexpr int largestSize = 8;
constexpr int firstSecondFontFrame = 10;
constexpr std::array<double, fullLineSize> lineWidths{88, 122, 172, 192};
constexpr double lineHeight = 22;
constexpr double textAboveTail = 24;
constexpr TextStyle lineStyle{.size = 17, .colour = plainBubbleText, .wrap = true};

// Only a line too long for the largest bubble ever shrinks.
constexpr double smallestLine = 7;

// The second font has no bubble of its own for a short line, so its sizes skip that one.
int sizeOfFrame(int frame) {
    if (frame < firstSecondFontFrame) {
        return frame;
    }
    const int size = frame - firstSecondFontFrame + 1;
    return size < fullLineSize - 1 ? size : size + 1;
}

// Sizes 1 to 4 are one line of growing width; from 5 on the width stays at 192 and the height
// grows. Size 6 holds three lines: 192 by 66, from y -90 to -24, with the tip of the tail at 0.
Rect textBoxOf(int size) {
    const double width = lineWidths.at(static_cast<std::size_t>(std::min(size, fullLineSize) - 1));
    const double height = lineHeight * std::max(1, size - fullLineSize + 1);
    return {-width / 2, -textAboveTail - height, width, height};
}

}  // namespace

int bubblesizeframe(std::size_t lines, std::size_t length, int fontOption) {
    int size = length < 6 ? 1 : length < 8 ? 2 : length <= 10 ? 3 : fullLineSize;
    if (lines > 1) {
        size = static_cast<int>(std::min<std::size_t>(fullLineSize + lines - 1, largestSize));
    }
    // Sizes 3 and 4 share frame 12 here: 9 + 3 and 9 + (4 - 1). sizeOfFrame turns 12 into 4, the
    // wider, so a line of nine gets more room than with font option 1.
    return fontOption == 1 ? size : firstSecondFontFrame - 1 + (size < fullLineSize ? size : size - 1);
}

void colourBubbleText(TextField& field, int textColour) {
    field.setColour(
        field.stage().once<BubbleColours>().bubbletextcolors(textColour).value_or(field.style().colour));
}

BubbleRuler::BubbleRuler(Place place)
    : Clip(std::move(place)),
      chattest("chattest", positionCount, [this](std::string name, int) -> TextField& {
          return add<TextField>(std::move(name), textBoxOf(largestSize), lineStyle);
      }) {
    hide();
}

void BubbleRuler::arrange() {
    for (TextField* field : chattest) {
        field->setFont(fontOfOption(frame()));
    }
}

BubbleFill::BubbleFill(Place place) : Picture(std::move(place), {}) {
    setForm(1, 1);
    BubbleFill::arrange();
}

void BubbleFill::setForm(int shape, int size) {
    setArt({"bubble/" + std::to_string(10 * std::clamp(shape, 1, bubbleShapeCount) + size)});
}

void BubbleFill::arrange() {
    layer(Layer::c1).setTint(Tint::full(stage().once<BubbleColours>().fill(frame())));
}

SpeechBubble::SpeechBubble(Place place)
    : GameClip(std::move(place)), text_(body_.add<TextField>("chatx", textBoxOf(1), lineStyle)) {}

void SpeechBubble::drawbubble(const BubbleStyle& style, TextField& ruler) {
    show();
    stopAt(style.shape);
    // The ruler must hold this text before its lines are counted. Its font is also copied below,
    // so that the text wraps as it was measured.
    ruler.setText(style.text);
    body_.stopAt(bubblesizeframe(ruler.lines().size(), length16(style.text), root.o13.integer()));

    const int size = sizeOfFrame(body_.frame());
    bubblecolor.setForm(style.shape, size);
    bubblecolor.stopAt(style.bubbleColour);

    TextStyle type = text_.style();
    type.font = ruler.style().font;
    type.smallestSize = smallestLine;
    text_.setStyle(type);
    text_.setBox(textBoxOf(size));
    text_.setText(style.text);
    // Comes after setStyle, which would otherwise put back the colour that `type` copied.
    colourBubbleText(text_, style.textColour);
}

BubblePreview::BubblePreview(Place place, const Rect& box, int size) : Clip(std::move(place)), size_(size) {
    // The last shape is the largest, so all three fit.
    bubblecolor.setForm(bubbleShapeCount, size);
    bubblecolor.fitInto(box);
    bubblecolor.setForm(1, size);
    letPointerThrough();
}

void BubblePreview::showStyle(int shape, int bubbleColour) {
    stopAt(shape);
    bubblecolor.setForm(shape, size_);
    bubblecolor.stopAt(bubbleColour);
}

// textBoxOf is in the drawing's own units, so the matrix left by fitInto must scale it too.
Rect BubblePreview::textBox() const {
    return bubblecolor.matrix().map(textBoxOf(size_));
}

}  // namespace marovelle
