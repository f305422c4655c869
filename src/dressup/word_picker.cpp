/*
 * Offers 35 numbered words for one attribute of the edited character, as buttons in a grid. A pick
 * stores the number, updates the figure, tells the owner through picked and then dismisses the
 * dialog.
 */
#include "dressup/word_picker.h"

#include "dressup/editor.h"
#include "dressup/home_layout.h"
#include "figure/dressing.h"

namespace marovelle {
namespace {

// One fewer than the 4 by 9 grid holds.
constexpr int wordCount = 35;

}  // namespace

WordPicker::WordPicker(Place place, const ProfileWord& word, const Action& picked)
    : Dialog(std::move(place),
             {.box = narrowPage, .title = word.caption, .icon = word.icon, .surround = Surround::live}) {
    const Grid grid{body(), 4, 9, 6};
    for (int number = 1; number <= wordCount; ++number) {
        add<Button>("relationbt" + std::to_string(number), grid.cell(number),
                    ButtonLook{.caption = profileLabel(stage(), word.attribute, number).value_or(""),
                               .colour = theme::white,
                               .textSize = 14},
                    [this, &word, number, picked] {
                        // word is held by reference, so it must outlive the dialog, as the entries
                        // of profileWords do; picked is copied.
                        edited(root)[word.attribute] = number;
                        updatechar(root);
                        picked();
                        dismiss();
                    })
            .setSelected(edited(root)[word.attribute] == number);
    }
}

// Runs after a pick too, so the editor is updated however the list is dismissed.
void WordPicker::dismiss() {
    close();
    customupdate(root);
}

}  // namespace marovelle
