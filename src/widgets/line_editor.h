#pragma once
// Where the player types what a character says and styles its bubble, in the studio and in the skit maker.
// It opens in a `Panel`. Every change is stored at once, but only saving masks bad words, so it blocks all
// that lies beneath it and saving is the only way out.

#include "figure/emote.h"
#include "widgets/colour_list.h"
#include "widgets/emote_picker.h"
#include "widgets/plate.h"
#include "widgets/speech_bubble.h"

namespace marovelle {

// Where one line is kept.
struct LineFields {
    int slot;  // who says it; 0 for nobody
    Value& text;
    Value& shape;
    Value& bubbleColour;
    Value& textColour;
    Value* emote = nullptr;  // with one, the editor offers the emote picker too
};

class LineEditor : public Dialog {
public:
    // `line` is asked once, as the editor opens. `changed` runs then and after every change but typing.
    LineEditor(Place place, const std::function<LineFields()>& line, Action changed);

protected:
    void enter() override;

private:
    Rect previewBox() const;
    Button& addStyleButton(std::string name, int cell, const std::string& caption, Handler onPress);
    Clip& addSwatch(Button& button, std::string name);
    void addSpeaker();
    void chooseColour(BubblePart part);
    void nextShape();
    void colorupdate();
    void save();

    LineFields line_;
    Action changed_;
    BubblePart openbubble = BubblePart::bubble;
    Plate* typex = nullptr;
    BubblePreview* bubblex = nullptr;
    TextField* typecolor = nullptr;
    Clip* bubblecol = nullptr;
    Clip* textcol = nullptr;
    Emote* emote = nullptr;
    Panel<ColourList>* coloropen = nullptr;
    Panel<EmotePicker>* emotego = nullptr;
};

}  // namespace marovelle
