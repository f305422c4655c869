#pragma once
// A card for each character in the scene, with a preview of its bubble and name tag and the buttons that
// change them. The scene itself is redrawn when the panel's own button closes it.

#include "studio/studio.h"
#include "widgets/line_editor.h"
#include "widgets/speech.h"

namespace marovelle {

class ChatPanel : public Dialog {
public:
    ChatPanel(Place place, Studio& studio);

protected:
    void dismiss() override;

private:
    struct Row : GameClip {
        Row(Place place, const Rect& box, int position);
        void refresh(TextField& ruler);

        int pos;
        Rect room;  // for the preview: beside the small face and above the buttons
        Clip* preview;
        Speech* speech;
        Button* chatbt;
        Button* emotebt;
        Button* hidebt;
        Emote* emote;
        Picture* blankFace;
        TextField* emotenone;
        TextField* hidex;
    };

    Row& addRow(std::string name, int pos);
    void addButtonsForAll();
    LineFields selectedLine() const;
    void updatechat();

    Studio& studio_;
    int emotepick = 1;
    int textselect = 0;
    Family<Row> chatx;
    Panel<EmotePicker>* emotego = nullptr;
    Panel<LineEditor>* starttype = nullptr;
};

}  // namespace marovelle
