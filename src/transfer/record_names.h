#pragma once
// The names that an upload posts, which the game and the transfer server both read from here. So this
// includes only tables that include nothing of the game themselves. A character's attributes are in
// `state/attribute_rows.h`: an upload carries the look of the account's character, and an export all of one.

#include <string>
#include <vector>

#include "state/attribute_rows.h"
#include "state/counts.h"

namespace marovelle {

// The longest value that travels, in 16-bit units, and the longest that the transfer server takes: the
// longest text that a player can type into a box whose text travels, a profile answer.
constexpr std::size_t longestTravellingValue = 40;

// The slot whose character an account carries. Its attributes travel with this number after their names.
constexpr int accountSlot = 1;

struct TravellingField {
    std::string name;
    AttributeKind kind = AttributeKind::integer;
};

// The root's fields that an upload posts and a restore brings back, besides the password and the character.
// Numbered ones travel from 1 to their count, and no further.
inline std::vector<TravellingField> progressFields() {
    using enum AttributeKind;
    std::vector<TravellingField> fields{{"accountx"},       {"myprofile", text}, {"friendid", text},
                                        {"secretid", text}, {"fsmall", text},    {"hax"},
                                        {"giftsclaimed"},   {"myname", text},    {"myemote"},
                                        {"staminax"},       {"totalpulls"}};
    for (const auto& [family, count] : {std::pair{"highscore", highscoreCount},
                                        {"o", counterCount},
                                        {"c", prizeCount},
                                        {"xp", npcCount},
                                        {"qc", npcCount}}) {
        for (int number = 1; number <= count; ++number) {
            fields.push_back({family + std::to_string(number)});
        }
    }
    return fields;
}

}  // namespace marovelle
