#pragma once
// The small panels about the skit as a whole: its length, music and title, and copying its first part.

#include "skit/editor_panel.h"
#include "widgets/plate.h"
#include "widgets/selection_mark.h"

namespace marovelle {

// Offers the parts on the editor's page as the last one to be played.
class LengthPicker : public EditorPanel {
public:
    explicit LengthPicker(Place place);
};

// Plays each track as it is chosen, and stays open meanwhile.
class MusicPicker : public EditorPanel {
public:
    explicit MusicPicker(Place place);

protected:
    void dismiss() override { finish(); }

private:
    void updatemusic();

    SelectionMark* selectx = nullptr;
};

// Starts empty, and can only be left by saving what it then holds.
class TitleEntry : public EditorPanel {
public:
    explicit TitleEntry(Place place);

protected:
    void enter() override { startOver(); }

private:
    void startOver();
    void save();

    Plate& typex;
};

class CopyFirstPanel : public EditorPanel {
public:
    explicit CopyFirstPanel(Place place);

private:
    void copyall(CopyLevel level);
};

}  // namespace marovelle
