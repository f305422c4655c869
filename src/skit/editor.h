#pragma once
// The skit editor: a page of five parts between two toolbars, and the panels that its buttons open. It is
// made anew each time the skit maker is shown; the skit and the page number are the root's.

#include "skit/editor_panel.h"
#include "skit/skit_row.h"
#include "stage/family.h"
#include "widgets/pager.h"
#include "widgets/plate.h"

namespace marovelle {

// Saves the skit and goes home.
void leaveSkitMaker(GameRoot& root);

class SkitEditor : public GameClip, public PanelHost {
public:
    explicit SkitEditor(Place place);

    Speaker picked() const override { return picked_; }
    int addnum() const override { return addnum_; }
    void updateskit() override;

private:
    static Handler opening(Clip*& panel);
    TextField& addSetting(std::string button, std::string label, const Rect& box, const ButtonLook& look,
                          Handler onPress);
    void addTopBar();
    void addBottomBar();
    void addPartPanels();
    void addSkitPanels();
    void actOn(RowButton button, Speaker speaker);
    void playFromPart(int part, Flag withTitle);

    Speaker picked_;
    int addnum_ = 0;
    LineColours lineColours_;

    Family<SkitRow> skit;
    Plate* skittitle = nullptr;
    TextField* musicx = nullptr;
    TextField* namesx = nullptr;
    TextField* linesx = nullptr;
    Pager* pager_ = nullptr;

    Clip* choosescene = nullptr;
    Clip* choosebg = nullptr;
    Clip* choosechar = nullptr;
    Clip* posego = nullptr;
    Clip* facego = nullptr;
    Clip* typego = nullptr;
    Clip* maxlinesgo = nullptr;
    Clip* musicgo = nullptr;
    Clip* titlego = nullptr;
    Clip* newskitgo = nullptr;
    Clip* copy1st = nullptr;
    Clip* saveskit = nullptr;
};

}  // namespace marovelle
