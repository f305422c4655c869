/*
 * Lays out two emblems with pagers and a button for each answer, which edit the selected character
 * directly. Emblems and answers register a refresher while they are built, and updatestuff() runs
 * the list to bring the panel in step after a change. The answers share one text entry: ask()
 * notes the number in `answerpick`, and the entry's callback writes to that answer. Closing first
 * calls the action that the owner passed in.
 */
#include "dressup/info_panel.h"

#include "dressup/editor.h"
#include "dressup/profile_summary.h"
#include "widgets/pager.h"

namespace marovelle {
namespace {

constexpr int elementCount = 7;
constexpr int rarityCount = 8;
constexpr std::size_t longestAnswer = 40;

// Over the emblems, clear of the answers and high above a keyboard on the screen.
constexpr Rect entryBox{narrowPage.x + 6, narrowPage.y + Dialog::titleHeight + 4, narrowPage.width - 12,
                        TextEntry::height};

}  // namespace

InfoPanel::InfoPanel(Place place, Action closing)
    : Dialog(std::move(place),
             {.box = narrowPage, .title = "More about me", .icon = "info", .surround = Surround::live}),
      closing_(std::move(closing)),
      typea(add<Panel<TextEntry>>("typea", EntryLook{entryBox, "", "answerx", longestAnswer},
                                  [this](const std::string& text) {
                                      // `answerpick` is read when the text arrives and not when
                                      // the panel is built, so one entry serves whichever answer
                                      // was asked last.
                                      edited(root)[answerAttribute(answerpick)] = text;
                                      updatestuff();
                                  })) {
    const Rect room = body();
    // The grid ends 4 above the lower edge of `entryBox` and the answers start 8 below it, which
    // leaves 12 between them.
    const Grid emblems{{room.x, room.y - 2, room.width, entryBox.bottom() - room.y - 2}, 1, 2, 4};
    addEmblem(emblems.cell(1), "element", Attribute::elementx, elementCount);
    addEmblem(emblems.cell(2), "rarity", Attribute::rarityx, rarityCount);

    const double top = entryBox.bottom() + 8;
    const Grid rows{{room.x, top, room.width, room.bottom() - top}, 1, answerCount, 6};
    for (int number = 1; number <= answerCount; ++number) {
        constexpr double pencilRoom = 28;
        auto& button = add<Button>("answerbt" + std::to_string(number), rows.cell(number),
                                   ButtonLook{.colour = theme::white}, [this, number] { ask(number); });
        const Rect face = button.faceBox();
        button.face().add<Picture>("", "icon/pencil", Point{face.right() - 18, 0}, 0.7);
        Plate& plate =
            addAnswer(button.face(), number, {face.x, face.y, face.width - pencilRoom, face.height});
        refreshers_.emplace_back(
            [this, &plate, number] { plate.showText(edited(root)[answerAttribute(number)].text()); });
    }
    // The entry was added before the emblems and buttons, so it has to be raised to open over
    // them.
    typea.raise();
    updatestuff();
}

void InfoPanel::addEmblem(const Rect& row, const std::string& stem, Attribute attribute, int last) {
    add<Shape>("", theme::well(row));
    add<TextField>("", Rect{row.x + 10, row.y, 88, row.height}, theme::label(14, Align::start, theme::dusk),
                   attribute == Attribute::elementx ? "Element" : "Rarity");
    auto& emblem = add<NumberedPicture>(stem + "x", stem);
    emblem.moveTo(row.x + 126, row.centre().y);
    emblem.setScale(0.82);
    const auto step = [this, attribute, last](int by) {
        stepRound(edited(root)[attribute], by, 1, last);
        updatestuff();
    };
    TextField& name = add<Pager>("", Rect{row.x + 166, row.y + 5, row.width - 172, row.height - 12}, step,
                                 PagerNames{stem + "leftbt", stem + "rightbt", stem + "name"})
                          .label;
    refreshers_.emplace_back([this, &emblem, &name, stem, attribute] {
        const Value& number = edited(root)[attribute];
        emblem.stopAt(number.integer());
        // With no text for this number the label keeps what it showed before.
        if (const std::string text = profileText(*this, number, stem); !text.empty()) {
            name.setText(text);
        }
    });
}

void InfoPanel::ask(int answer) {
    // Set before the entry opens, because its callback uses this number to choose the answer to
    // write.
    answerpick = answer;
    typea.open();
    typea.content()->setTitle(profileText(*this, answer, "question"));
    typea.content()->resumeTyping();
}

void InfoPanel::updatestuff() {
    for (const Action& refresher : refreshers_) {
        refresher();
    }
}

void InfoPanel::dismiss() {
    // The owner's action runs before the panel closes; the profile page passes one that calls its
    // updatex().
    closing_();
    close();
}

}  // namespace marovelle
