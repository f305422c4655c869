/*
 * Reads what townspeople say from text files and copies it into the root's fields, one slot for
 * each place on the current map. `updatequestions` finds who stands there and fills their slots,
 * or uses placeholders where nobody is to be found. `anyLine` then picks among the texts of the
 * person tapped, so the slots must be filled before it is called.
 */
#include "razo/dialogue.h"

#include <algorithm>
#include <map>

#include "razo/town.h"
#include "stage/stage.h"
#include "stage/text.h"
#include "state/game_root.h"

namespace marovelle {
namespace {

constexpr int firstMazeRoom = 151;  // only the hidden rooms come after the mazes
constexpr const char* missingText = "…";

// Each line of the file is a keyword, a blank and a text: "hello Good morning" adds "Good morning"
// to the greetings. Lines with the same keyword keep their order, and a line without a blank is
// passed over. The keywords are views into `file`, which therefore has to outlive the map.
Dialogue readDialogue(const Device& device, const std::string& name) {
    const std::string path = "town/dialogue/" + name + ".txt";
    const std::string file = device.assets.read(path).value_or("");
    std::map<std::string_view, Dialogue::Lines> byKeyword;
    for (const std::string_view line : split(file, '\n')) {
        if (const std::size_t blank = line.find(' '); blank != std::string_view::npos) {
            byKeyword[line.substr(0, blank)].emplace_back(line.substr(blank + 1));
        }
    }

    bool damaged = false;
    // Cuts or pads to the exact count, so that later code can take `front()` and copy the choices
    // without checking. A missing text becomes "…".
    const auto exactly = [&](auto texts, std::size_t count) {
        damaged = damaged || texts.size() != count;
        texts.resize(count, missingText);
        return texts;
    };
    const auto lines = [&](std::string_view keyword, std::size_t count) {
        return exactly(byKeyword[keyword], count);
    };
    // The order here is that of the fields of `Dialogue`; the questions start empty and are filled
    // below.
    Dialogue dialogue{lines("hello", 3),
                      lines("talk", 5),
                      lines("gift", 3),
                      lines("best", 3),
                      lines("thanks", 3),
                      lines("fact", 10),
                      lines("quiz", 1),
                      lines("praise", 3),
                      lines("passed", 1),
                      lines("failed", 1),
                      {}};
    // A question is its text and then its choices, parted by "|". One padded with "…" has no
    // choices to split off, so those are padded too.
    for (const std::string& line : lines("question", quizQuestionCount)) {
        const auto texts = exactly(split(line, '|'), 1 + choiceCount);
        QuizQuestion& question = dialogue.questions.emplace_back();
        question.text = texts.front();
        std::copy(texts.begin() + 1, texts.end(), question.choices.begin());
    }
    // An absent or empty file yields a dialogue full of "…" and is not reported here.
    if (damaged && !file.empty()) {
        device.messages.report(path + " has too many or too few texts of one kind.");
    }
    return dialogue;
}

void fillSlot(GameRoot& root, const Resident& resident, const Dialogue& dialogue) {
    const int place = resident.place;
    root.npcorderx[place] = resident.number;
    root.npcpresetx[place] = resident.preset;
    root.npcfavgiftx[place] = resident.favourite;

    // Grids are indexed by the number of the text, from 1, and then by the place.
    const auto fill = [place](FieldGrid& field, const Dialogue::Lines& lines) {
        for (int number = 1; const std::string& line : lines) {
            field(number++, place) = line;
        }
    };
    fill(root.npcmsgx, dialogue.hello);
    fill(root.npctalkx, dialogue.talk);
    fill(root.npcgiftmsgx, dialogue.gift);
    fill(root.npcgiftbestx, dialogue.best);
    fill(root.npcgiftnormx, dialogue.thanks);
    fill(root.npcaskx, dialogue.fact);
    fill(root.npccorrectx, dialogue.praise);
    root.npcquizx[place] = dialogue.quiz.front();
    root.npcallcorrectx[place] = dialogue.passed.front();
    root.npcwrongx[place] = dialogue.failed.front();
    for (int number = 1; const QuizQuestion& question : dialogue.questions) {
        root.npcquestionx(number, place) = question.text;
        // The first choice in the file is the right answer; the others are stored as wrong ones,
        // numbered from 1.
        root.npcanswerx(number, place) = question.choices.front();
        for (std::size_t wrong = 1; wrong < choiceCount; ++wrong) {
            root.npcbxx(static_cast<int>(wrong), number, place) = question.choices[wrong];
        }
        ++number;
    }
}

void fillPlaceholders(GameRoot& root) {
    const Dialogue filler = readDialogue(root.device, "placeholder");
    fillSlot(root, {.number = 1, .name = {}, .preset = 1, .favourite = 1, .place = 1}, filler);
    fillSlot(root, {.number = 2, .name = {}, .preset = 8, .favourite = 1, .place = 2}, filler);
}

}  // namespace

Dialogue dialogueOf(const Device& device, int npc) {
    constexpr std::size_t digits = 3;
    const std::string number = std::to_string(npc);
    // Pads to three digits: 7 gives "007" and 42 gives "042". The `min` keeps the unsigned
    // subtraction from wrapping round on a number of four digits, which stays as it is.
    return readDialogue(device, std::string(digits - std::min(digits, number.size()), '0') + number);
}

void updatequestions(GameRoot& root) {
    const Town& town = root.stage().once<Town>();
    const Location* location = town.location(root.lifemap);
    // Placeholders stand in on an unknown map, and from room 151 on when the first stand is empty.
    if (location == nullptr || (location->number >= firstMazeRoom && !location->stands.front())) {
        fillPlaceholders(root);
        return;
    }
    for (int place = 1; place <= npcPlaceCount; ++place) {
        // A place without a resident is left untouched.
        if (const Resident* resident = town.residentAt(root.lifemap, place)) {
            fillSlot(root, *resident, dialogueOf(root.device, resident->number));
        }
    }
}

// The reference points into the grid, so copy the line if it has to outlast the next
// `updatequestions`.
const Value& anyLine(GameRoot& root, const FieldGrid& kind) {
    return kind(root.random.between(1, kind.size()), root.npctap);
}

}  // namespace marovelle
