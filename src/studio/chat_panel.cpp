/*
 * Builds a card for each position and turns presses on it into changes of the scene arrays in
 * root. The cards keep no copy of the scene: after a change, updatechat() has the rows read their
 * own entries in root again. One emote picker and one line editor serve all the cards, so a button
 * first notes its position in emotepick or textselect and then opens the editor, which finds its
 * fields through that number. The scene behind the panel is left alone until dismiss().
 */
#include "studio/chat_panel.h"

#include <algorithm>
#include <array>

#include "figure/avatar.h"
#include "studio/scene_rules.h"
#include "studio/scene_view.h"
#include "studio/sheet.h"
#include "widgets/layout.h"

namespace marovelle {
namespace {

constexpr double previewScale = 0.72;
constexpr double buttonHeight = 42;
constexpr std::array hiddenLabels{"None", "Name", "Chat", "All"};

}  // namespace

ChatPanel::Row::Row(Place place, const Rect& box, int position) : GameClip(std::move(place)), pos(position) {
    const Grid buttons{{box.x + 6, box.bottom() - buttonHeight - 7, box.width - 12, buttonHeight}, 3, 1, 5};
    add<Shape>("", theme::card(box, theme::mist));
    preview = &add("chatx");
    preview->moveTo(box.centre().x, buttons.area.y - 2);
    speech = &preview->add<Speech>("");
    auto& face = add<Avatar>("char", Point{box.x + 26, buttons.area.y - 20}, 0.7);
    face.dress(root.character(pos));
    const double besideFace = face.matrix().map(face.localBounds()).right() + 2;
    // The room runs from just right of the avatar to 6 short of the card's edge, and its bottom is
    // exactly the top of the buttons: box.y + 4 plus the height gives buttons.area.y. The avatar
    // must be dressed and placed before its bounds are read for this.
    room = {besideFace, box.y + 4, box.right() - 6 - besideFace, buttons.area.y - box.y - 4};

    chatbt =
        &add<Button>("chatbt", buttons.cell(1),
                     ButtonLook{.icon = "pencil", .caption = "Say", .colour = theme::mint, .stacked = true});

    // The two lines are placed about the middle of the button: the upper one spans -18 to 0 and
    // the lower one 1 to 19, which fits a button 42 high.
    const Rect upperLine = Rect::around({0, -9}, {buttons.cell(1).width, 18});
    const Rect lowerLine = upperLine.moved(0, 19);
    emotebt = &add<Button>("emotebt", buttons.cell(2), ButtonLook{.colour = theme::white});
    blankFace = &emotebt->face().add<Picture>("", "icon/face", upperLine.centre() + Point{0, 2}, 0.68);
    emote = &emotebt->face().add<Emote>("emote", Point{}, 0.68);
    emotenone = &emotebt->face().add<TextField>("emotenone", lowerLine, theme::label(theme::smallestText));

    hidebt = &add<Button>("hidebt", buttons.cell(3), ButtonLook{.colour = theme::white});
    hidebt->face().add<TextField>("", upperLine,
                                  theme::label(theme::smallestText, Align::centre, theme::dusk), "Hide");
    hidex = &hidebt->face().add<TextField>("hidex", lowerLine.moved(0, -2), theme::label(14));
}

// Brings the card in line with root. An absent character's card is hidden and the rest skipped, so
// its controls may hold old values until a refresh finds the character on again.
void ChatPanel::Row::refresh(TextField& ruler) {
    setVisible(root.scenechar[pos] == Flag::on);
    if (!visible()) {
        return;
    }
    const Value& mode = root.scenehidechat[pos];
    // Modes count from 1, so 1 reads "None" and 4 reads "All". A mode outside that range leaves
    // the label as it was.
    if (Index(mode).within(hiddenLabels.size())) {
        hidex->setText(hiddenLabels.at(Index(mode).offset()));
    }
    emote->stopAt(root.sceneemote[pos].integer());
    // The frame is read back after stopAt(), so the blank face and the word "None" follow the
    // emote that is really shown.
    blankFace->setVisible(emote->frame() <= noEmote);
    emotenone->setText(blankFace->visible() ? "None" : "");
    if (hidesBubble(mode)) {
        speech->chatx.hide();
    } else {
        speech->chatx.drawbubble(bubbleOf(root, pos), ruler);
    }
    speech->namex.showName(root.namex[pos].text());
    speech->namex.setVisible(!hidesName(mode));

    // A long line's bubble is made smaller, if it must, and moved clear of the face.
    preview->setScale(previewScale);
    // Measured with the scale back at 0.72, or the shrinking of one refresh would add to that of
    // the last. Both boxes are in stage coordinates and so can be compared.
    const Rect onStage = stageMatrix().map(room);
    const Rect shown = shownBox(*speech);
    // An empty box would mean a division by zero. The 1.0 in the minimum keeps a short line from
    // being enlarged; a bubble 80 wide in a room 60 wide gets 0.72 * 0.75 = 0.54.
    if (!shown.empty()) {
        preview->setScale(previewScale *
                          std::min({1.0, onStage.width / shown.width, onStage.height / shown.height}));
    }
    // Comes after the scaling, since that changes the box that has to fit.
    keepWithin(*speech, onStage);
}

ChatPanel::ChatPanel(Place place, Studio& studio)
    : Dialog(std::move(place), sheetLook("Speech bubbles", "chat")),
      studio_(studio),
      chatx("chatx", positionCount,
            [this](std::string name, int pos) -> Row& { return addRow(std::move(name), pos); }) {
    addButtonsForAll();
    const Action update = [this] { updatechat(); };
    // The lambda looks up emotepick when it is called, not now, and so follows the card that was
    // pressed last.
    emotego = &add<Panel<EmotePicker>>(
        "emotego", [this]() -> Value& { return root.sceneemote[emotepick]; }, update);
    starttype = &add<Panel<LineEditor>>(
        "starttype", [this] { return selectedLine(); }, update);
    updatechat();
}

// The well, the tinted avatar and the text go in ahead of the Row and in the same box, so the card
// covers them while it is visible and uncovers them when refresh() hides it.
ChatPanel::Row& ChatPanel::addRow(std::string name, int pos) {
    // What the card of an absent character leaves behind.
    const Rect box = Grid{body().inset(-3), 4, 2, 6}.cell(pos);
    add<Shape>("", theme::well(box, theme::mist.faded(0.6), 14));
    auto& absent = add<Avatar>("", box.centre() - Point{0, 16});
    absent.dress(root.character(pos));
    absent.setTint({theme::mist, 0.65});
    add<TextField>("", Rect::around(box.centre() + Point{0, 28}, {box.width, 22}),
                   theme::label(14, Align::centre, theme::dusk), "Not in the scene");

    Row& row = add<Row>(std::move(name), box, pos);
    row.chatbt->onPress([this, pos] {
        textselect = pos;
        starttype->open();
    });
    row.emotebt->onPress([this, pos] {
        emotepick = pos;
        emotego->open();
    });
    row.hidebt->onPress([this, pos] {
        // Goes round the four modes: 4 + 1 = 5 wraps to 1, which is "None" again.
        root.scenehidechat[pos] = wrapped(root.scenehidechat[pos].integer() + 1, 1, hiddenLabels.size());
        updatechat();
    });
    return row;
}

void ChatPanel::addButtonsForAll() {
    const Grid grid{{titleBar().right() - 280, titleBar().y, 270, titleBar().height}, 2, 1, 8};
    // Clears the text, bubble, hiding and emote of all positions, but leaves the bubble and text
    // colours as they are.
    add<Button>("resetallbt", grid.cell(1), ButtonLook{"retry", "Reset all", theme::cream}, [this] {
        root.scenebubble.reset();
        root.scenechat.reset();
        root.scenehidechat.reset();
        root.sceneemote.reset();
        updatechat();
    });
    add<Button>("hideallbt", grid.cell(2), ButtonLook{"eye", "Hide all", theme::cream}, [this] {
        root.scenehidechat.fill(Hidden::both);
        root.sceneemote.reset();
        updatechat();
    });
}

// Relies on textselect, which is 0 until a card's chatbt has been pressed.
LineFields ChatPanel::selectedLine() const {
    return {textselect, root.scenechat[textselect], root.scenebubble[textselect],
            root.scenebubblecolor[textselect], root.scenetextcolor[textselect]};
}

void ChatPanel::updatechat() {
    for (Row* row : chatx) {
        row->refresh(studio_.ruler().chattest[row->pos]);
    }
}

void ChatPanel::dismiss() {
    close();
    studio_.updatescene();
}

}  // namespace marovelle
