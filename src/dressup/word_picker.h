#pragma once
// The list of relationships, personalities or occupations, whichever `openinfo` names. It lies on frame 2, 3
// or 4 of its holder, and closes with the first pick.

#include "dressup/profile_summary.h"
#include "widgets/dialog.h"

namespace marovelle {

class WordPicker : public Dialog {
public:
    WordPicker(Place place, const ProfileWord& word, const Action& picked);

protected:
    void dismiss() override;
};

}  // namespace marovelle
