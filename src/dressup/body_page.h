#pragma once
// The page for the character as a whole: girl or boy, skin, height, blush and pose, the colour schemes, and
// the two dice that mix everything.

#include "dressup/colour_button.h"
#include "dressup/page.h"
#include "dressup/scheme_chooser.h"
#include "figure/avatar.h"
#include "widgets/pose_picker.h"

namespace marovelle {

class BodyPage : public Page {
public:
    BodyPage(Place place, const PageInfo& info);

    // Redraws the little face beside the gender buttons.
    void charupdate() { avatar_->dress(edited(root)); }

protected:
    void enter() override;
    void refresh() override;

private:
    void addGender(const Rect& row);
    void addColours(const Rect& row);
    TextField& addStepper(const Rect& row, const std::string& stem, Attribute attribute, int first, int last);
    void addPose(const Rect& row);
    void addDice(const Rect& row);
    void showPose();
    void leavePoses();

    Avatar* avatar_ = nullptr;
    SelectionMark* genderx = nullptr;
    ColourButton* skincolorbt = nullptr;
    TextField* heighttxt = nullptr;
    TextField* blushtxt = nullptr;
    TextField* stancetxt = nullptr;
    PoseThumbnail* posex = nullptr;
    Panel<SchemeChooser>& setcolors;
    Panel<PosePicker>& posesgo;
};

}  // namespace marovelle
