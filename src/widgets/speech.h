#pragma once
// What stands over a character's head in the studio and in a skit: the name tag, the speech bubble above it,
// and the emote. To stage a speaker:
//
//     Speech& speech = Speech::of(figure);
//     speech.chatx.drawbubble(style, ruler.chattest[side]);
//     speech.namex.showName(name);
//     placeSpeech(figure, {.index = side, .height = ..., .emote = ..., .mirrored = ...});

#include "figure/figure.h"
#include "stage/shape.h"
#include "widgets/plate.h"
#include "widgets/speech_bubble.h"

namespace marovelle {

// Its frame is the font option, and its origin the middle of its lower edge.
class NameTag : public Plate {
public:
    explicit NameTag(Place place);

    void showName(const std::string& name);

    // In the font that the tag already has.
    void writeName(const std::string& name);

private:
    TextField& namex2;  // the shadow of the letters
    Shape& pill_;
};

// The content of a holder named `chatx`. Add it without a name.
class Speech : public Clip {
public:
    explicit Speech(Place place);

    // The one in a figure's holder, made when first asked for.
    static Speech& of(const Figure& figure);

    NameTag& namex = add<NameTag>("namex");
    SpeechBubble& chatx = add<SpeechBubble>("chatx");
};

// What a speech keeps inside of: the stage, less a little at its edges.
constexpr Rect speechRoom = stageRect.inset(4);

struct SpeechPlacing {
    int index = 1;   // the studio position or skit side, which owns a `chatscaleextra`
    int height = 1;  // the character's `heightx`
    int emote = noEmote;
    bool mirrored = false;  // the figure is, so that the text must be turned back
    bool lowered = false;   // the bubble comes down into the place of the name tag
};

// Lifts and scales the holder to suit the character's height, and shows or hides the emote.
void placeSpeech(Figure& figure, const SpeechPlacing& placing);

// The box on the stage round its name tag and bubble, those that show. Empty if neither does.
Rect shownBox(const Speech& speech);

// Moves the speech within its holder so that its `shownBox` lies in the room, a box on the stage.
void keepWithin(Speech& speech, const Rect& room = speechRoom);

}  // namespace marovelle
