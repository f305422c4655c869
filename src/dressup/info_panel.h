#pragma once
// Where the player sets the selected character's element and rarity and answers the eight questions of its
// profile.

#include "dressup/text_entry.h"

namespace marovelle {

class InfoPanel : public Dialog {
public:
    InfoPanel(Place place, Action closing);

protected:
    void dismiss() override;

private:
    void addEmblem(const Rect& row, const std::string& stem, Attribute attribute, int last);
    void ask(int answer);
    void updatestuff();

    Action closing_;
    int answerpick = 1;
    std::vector<Action> refreshers_;
    Panel<TextEntry>& typea;
};

}  // namespace marovelle
