#pragma once
// What the people of the town say, one file each in assets/town/dialogue/. The chat never reads those files:
// it reads the root's two record slots, which `updatequestions` fills for the current location.

#include <array>
#include <string>
#include <vector>

#include "stage/device.h"

namespace marovelle {

class FieldGrid;
class GameRoot;
class Value;

constexpr int choiceCount = 4;

struct QuizQuestion {
    std::string text;
    std::array<std::string, choiceCount> choices;  // the right one first
};

// The members are called as the keywords of the files are.
struct Dialogue {
    using Lines = std::vector<std::string>;

    Lines hello, talk, gift, best, thanks, fact, quiz, praise, passed, failed;
    std::vector<QuizQuestion> questions;
};

// Always has the right number of each kind of line. A damaged file is named, and its gaps are filled in.
Dialogue dialogueOf(const Device& device, int npc);

// Fills the record slot of each place at `lifemap` where someone lives. An empty street leaves the slots as
// they are; an empty maze or hidden room, and a number that is no location, put a placeholder in both.
void updatequestions(GameRoot& root);

// One of a kind of line, such as `root.npctalkx`, drawn from the slot of the person being talked to.
const Value& anyLine(GameRoot& root, const FieldGrid& kind);

}  // namespace marovelle
