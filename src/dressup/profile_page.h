#pragma once
// The page for who the character is: its name and the words that describe it, with the ways to its questions,
// its card, and the dialogs that send and fetch a character.

#include "dressup/info_panel.h"
#include "dressup/page.h"
#include "dressup/profile_summary.h"

namespace marovelle {

class ProfilePage : public Page {
public:
    ProfilePage(Place place, const PageInfo& info);

    void updatex() { summary_->refresh(); }

private:
    Rect addName(const Rect& row);
    Rect addWord(const Rect& box, int list);
    void addSharing(const Rect& row);
    void rename(const std::string& name);
    void drawName();
    void viewCard();

    ProfileSummary* summary_;
    Clip& relationgo = add("relationgo");
    Panel<InfoPanel>& infoopen;
    Panel<TextEntry>& typename_;
};

}  // namespace marovelle
