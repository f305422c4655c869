#pragma once
// The bubble that holds one character's line, in the studio and in a skit. It comes in three shapes and takes
// the smallest of its sizes that suits the line.

#include "stage/family.h"
#include "stage/picture.h"
#include "stage/text_field.h"
#include "state/game_root.h"

namespace marovelle {

constexpr int bubbleShapeCount = 3;

struct BubbleStyle {
    std::string text;
    int shape = 1;
    int bubbleColour = 25;
    int textColour = 29;
};

// 1..8 with font option 1, and 10..16 with any other. The length matters only for a single line.
int bubblesizeframe(std::size_t lines, std::size_t length, int fontOption);

// Gives the field that one of the 32 text colours. Any other number leaves it as it is.
void colourBubbleText(TextField& field, int textColour);

// A screen's hidden `chattest`, whose fields wrap a line as a bubble does. Its frame is the font option.
class BubbleRuler : public Clip {
public:
    explicit BubbleRuler(Place place);

    Family<TextField> chattest;

protected:
    void arrange() override;
};

// The drawing of a bubble without its text, always named `bubblecolor`. Its frame is the colour.
class BubbleFill : public Picture {
public:
    explicit BubbleFill(Place place);

    // The size is 1..8: four widths of one line, then two to five lines.
    void setForm(int shape, int size);

protected:
    void arrange() override;
};

// Its frame is the shape, and its origin the tip of its tail.
class SpeechBubble : public GameClip {
public:
    explicit SpeechBubble(Place place);

    // Shows the bubble, measuring the line in that field of the screen's `BubbleRuler`.
    void drawbubble(const BubbleStyle& style, TextField& ruler);

private:
    Clip& body_ = add("chatx");  // its frame is the size
    BubbleFill& bubblecolor = body_.add<BubbleFill>("bubblecolor");
    TextField& text_;
};

// An empty bubble of one size, fitted into a box of the parent's, for an editor to lay its own text over. Its
// frame is the shape.
class BubblePreview : public Clip {
public:
    BubblePreview(Place place, const Rect& box, int size);

    void showStyle(int shape, int bubbleColour);

    // The room for text, in the parent's units.
    Rect textBox() const;

private:
    int size_;
    BubbleFill& bubblecolor = add<BubbleFill>("bubblecolor");
};

}  // namespace marovelle
