#pragma once
// One page of the editor. It leaves the figure and the tabs live, and has no close button of its own. A page
// keeps up with the character by itself, so no control needs to redraw it.

#include "dressup/editor.h"
#include "widgets/dialog.h"

namespace marovelle {

// A page's label among the panel's frames, and its tab.
struct PageInfo {
    CustomPage page;
    const char* label;
    int frame;
    const char* tab;
    const char* icon;
    const char* caption;
    int zoomStep;
    bool narrow;

    Rect box() const { return narrow ? narrowPage : widePage; }
};

inline constexpr std::array<PageInfo, 8> allPages{{
    {CustomPage::presets, "presets", 2, "presetbtt", "star", "Presets", 1, false},
    {CustomPage::body, "body", 7, "bodybt", "body", "Body", 1, true},
    {CustomPage::hairstyle, "hairstyle", 11, "hairbt", "hair", "Hair", 2, false},
    {CustomPage::face, "face", 16, "facebt", "face", "Face", 5, false},
    {CustomPage::clothes, "clothes", 21, "clothesbt", "shirt", "Clothes", 4, false},
    {CustomPage::other, "other", 26, "otherbt", "wings", "Other", 2, false},
    {CustomPage::weapon, "weapon", 31, "weaponbt", "sword", "Weapon", 2, false},
    {CustomPage::profile, "profile", 37, "profilebt", "profile", "Profile", 1, true},
}};

// Null while the panel is closed.
const PageInfo* openPage(const GameRoot& root);

class Page : public Dialog {
public:
    Page(Place place, const PageInfo& info);

protected:
    void enter() override { refresh(); }
    // Called on opening, and on the next tick whenever the character has changed.
    virtual void refresh() {}

    const PageInfo& info_;

private:
    Character shown_;
};

}  // namespace marovelle
