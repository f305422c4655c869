/*
 * Edits one line of speech, with a live preview, a typing box, style buttons and panels for
 * colours and emotes. Every change of style ends in `colorupdate`, which redraws the preview from
 * `line_`, stores the text typed so far and tells the owner. `save` is the one path that masks bad
 * words and closes the editor. `enter` has to fill the typing box before its first `colorupdate`,
 * since that call writes the box's text back to the line.
 */
#include "widgets/line_editor.h"

#include "figure/portrait.h"
#include "stage/animation.h"
#include "stage/stage.h"
#include "widgets/bubble_colours.h"
#include "widgets/layout.h"
#include "widgets/moderation.h"

namespace marovelle {
namespace {

// High on the stage, clear of the keyboard.
constexpr Rect editorBox{75, 16, 700, 264};
constexpr Rect typingBox{283, 80, 412, 92};
constexpr Rect clearBox{711, 76, 52, 100};
constexpr Rect styleRow{275, 188, 360, 78};
constexpr Rect saveBox{647, 188, 116, 78};
constexpr Point sampleOnButton{0, -11};
constexpr std::size_t longestLine = 100;

}  // namespace

LineEditor::LineEditor(Place place, const std::function<LineFields()>& line, Action changed)
    : Dialog(std::move(place),
             {.box = editorBox, .title = "What do they say?", .icon = "chat", .closeButton = ""}),
      line_(line()),
      changed_(std::move(changed)) {
    addSpeaker();
    bubblex = &add<BubblePreview>("bubblex", Rect{previewBox().x + 8, previewBox().y + 6, 160, 88}, 1);
    typecolor = &add<TextField>("typecolor", bubblex->textBox().inset(0, -4),
                                theme::label(22, Align::centre, plainBubbleText), "ABC");

    TextStyle typing = theme::paragraph(20, Align::start);
    typing.verticalAlign = Align::start;
    typex = &add<Plate>("typex", "typex", typingBox, typing);
    asInput(typex->field, {.maxLength = longestLine}).onPress([this] {
        playClick(root);
        line_.text = typex->field.text();
    });
    add<Button>("deletebt", clearBox, ButtonLook{.icon = "erase", .caption = "Clear", .stacked = true},
                [this] {
                    // Empties only the box; the line follows at the next `colorupdate`, save or
                    // press on the box.
                    typex->field.setText("");
                    stage().setFocus(&typex->field);
                });

    addStyleButton("bubblebt", 1, "Shape", [this] { nextShape(); })
        .face()
        .add<Picture>("", "icon/chat", sampleOnButton, 1.3);
    bubblecol =
        &addSwatch(addStyleButton("bubblecolorbt", 2, "Bubble", [this] { chooseColour(BubblePart::bubble); }),
                   "bubblecol");
    textcol = &addSwatch(addStyleButton("textcolorbt", 3, "Text", [this] { chooseColour(BubblePart::text); }),
                         "textcol");
    // A line without an emote gets no button, preview or panel for one. The handler reads
    // `emotego` when pressed, by which time the panel further down has been set.
    if (line_.emote != nullptr) {
        addStyleButton("emotebt", 4, "Emote", [this] { emotego->open(); })
            .face()
            .add<Picture>("", "icon/face", sampleOnButton, 1.3);
        emote = &add<Emote>("emote", previewBox().centre() + Point{-60, 32}, 0.8);
    }
    add<Button>("savebt", saveBox, ButtonLook{"check", "Done", theme::mint}, [this] { save(); });

    const Action update = [this] { colorupdate(); };
    // One panel serves both colours: `openbubble` tells which number it reads and writes. The
    // panels are added after the other controls so that they open above them.
    coloropen = &add<Panel<ColourList>>(
        "coloropen", ColourListChoice{.part = [this] { return openbubble; },
                                      .colour = [this]() -> Value& {
                                          return openbubble == BubblePart::bubble ? line_.bubbleColour
                                                                                  : line_.textColour;
                                      },
                                      .changed = update});
    if (line_.emote != nullptr) {
        emotego = &add<Panel<EmotePicker>>(
            "emotego", [this]() -> Value& { return *line_.emote; }, update);
    }
}

Rect LineEditor::previewBox() const {
    // With the body starting at x 87, a width of 176 ends at 263, which leaves 12 before the style
    // row.
    return {body().x, body().y, 176, body().height};
}

void LineEditor::addSpeaker() {
    const Rect box = previewBox();
    add<Shape>("", theme::well(box));
    // A slot outside the cast leaves the well without a portrait.
    if (Index(line_.slot).within(slotCount)) {
        add<Portrait>("", Rect{box.centre().x - 56, box.bottom() - 104, 112, 104})
            .dress(root.character(line_.slot));
    }
}

Button& LineEditor::addStyleButton(std::string name, int cell, const std::string& caption, Handler onPress) {
    // Depends on the same test as the emote button in the constructor, so the cells fill the row
    // either way: about 115 wide for three, 84 for four.
    const Grid row{styleRow, line_.emote != nullptr ? 4 : 3, 1, 8};
    auto& button = add<Button>(std::move(name), row.cell(cell), ButtonLook{.colour = theme::mist}, onPress);
    const Rect face = button.faceBox();
    button.face().add<TextField>("", Rect{face.x, face.bottom() - 26, face.width, 22}, theme::label(),
                                 caption);
    return button;
}

Clip& LineEditor::addSwatch(Button& button, std::string name) {
    // The frames span both sets of colours, so the same kind of swatch serves the bubble (1 to 32)
    // and the text (33 to 64).
    auto& swatch = button.face().add<Animation>(std::move(name), 2 * bubbleColourCount);
    auto& patch = swatch.add<Shape>("", theme::card(Rect::around(sampleOnButton, {52, 34}), noColour, 10));
    swatch.animate([this, &patch](int frame) { patch.setFill(stage().once<BubbleColours>().swatch(frame)); });
    return swatch;
}

void LineEditor::enter() {
    typex->showText(line_.text.text());
    typecolor->setFont(typex->field.style().font);
    stage().setFocus(&typex->field);
    colorupdate();
    if (root.app == Flag::off) {
        onStage(Event::enterKey, [this] {
            // The Done button clicks by itself, but the key has to play the sound here.
            playClick(root);
            save();
        });
    }
}

void LineEditor::chooseColour(BubblePart part) {
    // Set before the panel opens, because the list takes its title, swatches and marked number
    // from it.
    openbubble = part;
    coloropen->open();
}

void LineEditor::nextShape() {
    // From the last shape the step goes one too far and wraps to 1.
    line_.shape = wrapped(line_.shape.integer() + 1, 1, bubbleShapeCount);
    colorupdate();
}

void LineEditor::colorupdate() {
    bubblex->showStyle(line_.shape.integer(), line_.bubbleColour.integer());
    bubblecol->stopAt(line_.bubbleColour.integer());
    // Skips the bubble colours in the strip: text colour 3 is frame 35.
    textcol->stopAt(bubbleColourCount + line_.textColour.integer());
    colourBubbleText(*typecolor, line_.textColour.integer());
    if (emote != nullptr) {
        emote->stopAt(line_.emote->integer());
    }
    // Keeps what has been typed, still unmasked, so that the owner's callback sees the current
    // text with the new style.
    line_.text = typex->field.text();
    changed_();
}

void LineEditor::save() {
    // The local copy feeds both the line and the check at the end, which therefore does not rely
    // on the line once the callback has run and the panel has closed.
    const std::string masked = maskBadWords(root, typex->field.text());
    line_.text = masked;
    changed_();
    close();
    strikeIfMasked(root, masked);
}

}  // namespace marovelle
