/*
 * Builds the block that the page and the card share, and copies the selected character's values
 * into it. The constructor lays out the clips and ends with refresh; later changes show only when
 * refresh is called again. The free functions set a question beside its answer and look up its
 * wording.
 */
#include "dressup/profile_summary.h"

#include "dressup/editor.h"
#include "widgets/theme.h"

namespace marovelle {

ProfileSummary::ProfileSummary(Place place, const SummaryPlaces& places)
    : GameClip(std::move(place)), namex(add<Plate>("namex", "namex", places.name, theme::label(26))) {
    letPointerThrough();
    elementx.moveTo(places.element);
    rarityx.moveTo(places.rarity);
    for (const ProfileWord& word : profileWords) {
        // words_.size() is the index of the word being added, since each pass pushes one field.
        // This keeps words_ in the order of profileWords.
        const Rect box = places.words[words_.size()];
        add<TextField>("", Rect{box.x, box.y, box.width, 18}, theme::label(13, Align::centre, theme::dusk),
                       word.caption);
        words_.push_back(
            &add(word.plate).add<TextField>(word.plate, box.inset(0, 9).moved(0, 9), theme::paragraph(17)));
    }
    refresh();
}

void ProfileSummary::refresh() {
    const Character& look = edited(root);
    namex.showText(look[Attribute::namex].text());
    elementx.stopAt(look[Attribute::elementx].integer());
    rarityx.stopAt(look[Attribute::rarityx].integer());
    // These come from the root, not from look, so they must be current before refresh runs. Their
    // order must match profileWords.
    const std::array texts{root.currentrelationship.text(), root.currenttrait.text(), root.currentjob.text()};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        words_[i]->setText(texts[i]);
        // Counted after setText, so that the frame suits the new text: two lines give frame 2, any
        // other count frame 1.
        words_[i]->parent()->stopAt(words_[i]->lines().size() == 2 ? 2 : 1);
    }
}

Plate& addAnswer(Clip& holder, int number, const Rect& box) {
    constexpr double questionWidth = 88;
    holder.add<TextField>("", Rect{box.x + 10, box.y, questionWidth, box.height},
                          theme::label(14, Align::start, theme::dusk),
                          profileText(holder, number, "question"));
    // The answer takes what the question leaves: a box 300 wide gives 300 - 88 - 20 = 192.
    const Rect room{box.x + questionWidth + 14, box.y, box.width - questionWidth - 20, box.height};
    auto& plate = holder.add<Plate>("answer" + std::to_string(number), "answerx", room,
                                    theme::paragraph(16, Align::start));
    plate.showText(edited(plate.root)[answerAttribute(number)].text());
    return plate;
}

std::string profileText(const Clip& clip, const Value& number, std::string_view column) {
    const Table::Row* row = editorTables(clip).profile.find(number.text());
    return row != nullptr ? row->text(column) : std::string();
}

}  // namespace marovelle
