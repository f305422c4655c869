#pragma once
// What the profile page and the profile card both show of the selected character: its name, its two emblems
// and the three words that describe it. Add it without a name. It takes no presses.

#include "stage/picture.h"
#include "widgets/plate.h"

namespace marovelle {

// In the order of `openinfo`.
struct ProfileWord {
    Attribute attribute;
    const char* plate;
    const char* button;
    const char* icon;
    const char* caption;
};

inline constexpr std::array<ProfileWord, 3> profileWords{{
    {Attribute::relationship, "relationshipx", "relationshipbt", "heart", "Relationship"},
    {Attribute::trait, "personalityx", "personbt", "face", "Personality"},
    {Attribute::job, "occupationx", "occubt", "book", "Occupation"},
}};

struct SummaryPlaces {
    Rect name;
    Point element;
    Point rarity;
    std::array<Rect, profileWords.size()> words;
};

class ProfileSummary : public GameClip {
public:
    ProfileSummary(Place place, const SummaryPlaces& places);

    void refresh();

private:
    Plate& namex;
    NumberedPicture& elementx = add<NumberedPicture>("elementx", "element");
    NumberedPicture& rarityx = add<NumberedPicture>("rarityx", "rarity");
    std::vector<TextField*> words_;
};

// One of the eight questions, in `box`, with the plate that shows its answer.
Plate& addAnswer(Clip& holder, int number, const Rect& box);
// Empty if the profile table has no such row.
std::string profileText(const Clip& clip, const Value& number, std::string_view column);

}  // namespace marovelle
