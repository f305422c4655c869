/*
 * Puts the residents' dialogue through the chat box and an answer button of a live session, once
 * for each of two values of o13. SetUp enters the town and taps the first NPC before it takes its
 * pointers to both widgets. The test then gets a record per resident from dialogueOf and shows its
 * texts one after another in those same two widgets. Each text is measured as it lies in its
 * field, while repeated lines, equal choices and taught answers are judged on the records
 * themselves.
 */
#include "razo/dialogue.h"

#include <map>
#include <set>

#include "razo/chat_box.h"
#include "razo/quiz_boards.h"
#include "razo/town_test.h"
#include "razo/typewriter.h"
#include "stage/text.h"

namespace marovelle {
namespace {

using Choices = std::vector<std::size_t>;

// The pointer to member lets one loop walk all ten lists of a Dialogue. Both lengths are inclusive
// bounds on length16 of the unbroken line, and a pause of zero leaves out the timing check.
struct Kind {
    Dialogue::Lines Dialogue::*lines;
    std::size_t shortest;
    std::size_t longest;
    std::size_t pauseTicks = 0;  // after which the quiz replaces it
};

constexpr Kind kinds[] = {{&Dialogue::hello, 1, 61},       {&Dialogue::talk, 2, 105},
                          {&Dialogue::fact, 2, 116},       {&Dialogue::gift, 3, 62},
                          {&Dialogue::best, 3, 64},        {&Dialogue::thanks, 2, 71},
                          {&Dialogue::quiz, 3, 69, 50},    {&Dialogue::praise, 1, 56, 40},
                          {&Dialogue::passed, 3, 148, 70}, {&Dialogue::failed, 3, 68, 50}};

// By NPC and question. Choice 0 is the right answer.
const std::map<std::pair<int, int>, Choices> equalChoices{
    {{4, 2}, {0, 1}},      {{18, 4}, {0, 1}},     {{18, 8}, {0, 2, 3}},  {{19, 1}, {0, 1, 2, 3}},
    {{19, 2}, {1, 3}},     {{23, 8}, {1, 3}},     {{61, 5}, {1, 2}},     {{94, 1}, {1, 2, 3}},
    {{94, 2}, {2, 3}},     {{100, 4}, {0, 1, 2}}, {{100, 5}, {0, 1, 2}}, {{100, 6}, {0, 1, 2}},
    {{100, 10}, {0, 1, 2}}};

// The joke quizzes, and the two that change language halfway.
const std::set<int> untaught{17, 23, 24, 54, 94, 100, 105, 108};

// Gives the index of every choice whose text occurs more than once, the first occurrence included,
// in rising order. Choices A, B, A, A give 0, 2, 3. Two different pairs give 0, 1, 2, 3, just as
// four equal choices do.
Choices repeatedIn(const QuizQuestion& question) {
    Choices repeated;
    for (std::size_t index = 0; index < question.choices.size(); ++index) {
        if (std::ranges::count(question.choices, question.choices[index]) > 1) {
            repeated.push_back(index);
        }
    }
    return repeated;
}

class DialogueData : public TownTest, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        root().o13 = GetParam();
        enterAt(hometown);
        tap(session, "npc1.hitbox");
        chatbox_ = dynamic_cast<ChatBox*>(&clip("chatbox"));
        button_ = dynamic_cast<AnswerButton*>(&clip("answer1"));
    }

    // The field must already hold the text in its final style, since fit and font are taken from
    // it as it stands. The length is that of the words passed in, so line breaks added for the
    // field do not count.
    void expectLegible(const TextField& field, std::size_t shortest, std::size_t longest,
                       const std::string& words) {
        EXPECT_GE(length16(words), shortest) << words;
        EXPECT_LE(length16(words), longest) << words;
        EXPECT_TRUE(field.fits()) << words;
        EXPECT_TRUE(root().device.typesetter.hasGlyphs(words, field.style().font)) << words;
    }

    void expectSpoken(const std::string& line, const Kind& kind) {
        chatbox_->sizeTypeFor(line);
        const std::string typed = session.stage().once<Typewriter>().fitLines(line).value_or("");
        TextField& chatx = chatbox_->chatx;
        chatx.setText(typed);
        expectLegible(chatx, kind.shortest, kind.longest, line);
        const auto lines = static_cast<std::size_t>(std::ranges::count(typed, '\n'));
        // Two breaks must give three lines; a fourth would mean that the field had wrapped one
        // itself. The number of breaks is also the index of the last line, whose corner must not
        // lie below the card.
        EXPECT_EQ(chatx.lines().size(), lines + 1) << line;
        EXPECT_LE(chatx.look().cornerOfLine(lines).y, ChatBox::card.bottom()) << line;
        if (kind.pauseTicks != 0) {
            // Both sides are milliseconds, with ten allowed per character. A quiz line of 69 needs
            // 690 ms within its 50 ticks, and added breaks count here because they are part of the
            // typed text.
            EXPECT_LE(length16(typed) * 10, kind.pauseTicks * 1000 / ticksPerSecond) << line;
        }
    }

    void expectOnButton(const std::string& answer, std::size_t longest) {
        TextField& ruler = *textIn(clip("answerx1"));
        ruler.setText(answer);
        // A failed ASSERT leaves just this helper, so an answer with too many lines is reported
        // without reaching the button, and the test goes on with the next one.
        ASSERT_LE(ruler.lines().size(), AnswerButton::mostLines) << answer;
        button_->showAnswer(answer, ruler.lines().size());
        expectLegible(button_->answer(), 1, longest, answer);
        EXPECT_LT(button_->answer().textSize().height, clip("answer1.answerbt").localBounds().height)
            << answer;
    }

private:
    ChatBox* chatbox_ = nullptr;
    AnswerButton* button_ = nullptr;
};

TEST_P(DialogueData, EveryRecordIsWholeFitsTheChatAndTeachesItsQuiz) {
    ASSERT_EQ(town().residents().size(), 108);
    std::map<std::string, int> speakers;
    for (const Resident& resident : town().residents()) {
        const int npc = resident.number;
        SCOPED_TRACE("NPC " + std::to_string(npc));
        const Dialogue dialogue = dialogueOf(root().device, npc);
        for (const Kind& kind : kinds) {
            for (const std::string& line : dialogue.*kind.lines) {
                expectSpoken(line, kind);
                if (kind.lines == &Dialogue::talk || kind.lines == &Dialogue::fact) {
                    // The map keeps the first speaker of a line, so the same line under another
                    // number fails, while an NPC may repeat itself.
                    EXPECT_EQ(speakers.emplace(line, npc).first->second, npc) << line;
                }
            }
        }
        int taught = 0;
        for (int number = 1; const QuizQuestion& question : dialogue.questions) {
            // The null pointer is not followed: expectSpoken reads just the lengths and the pause,
            // which is zero here.
            expectSpoken(question.text, {nullptr, 1, 72});
            for (const std::string& choice : question.choices) {
                expectOnButton(choice, choice == question.choices.front() ? 63 : 64);
            }
            const auto listed = equalChoices.find({npc, number++});
            // This holds both ways: a repeat that is not listed fails, and so does a listed one
            // that is gone. Questions are numbered from 1, as in the table.
            EXPECT_EQ(repeatedIn(question), listed != equalChoices.end() ? listed->second : Choices{})
                << question.text;
            // Counts questions, not facts: a question is taught when its right answer stands
            // letter for letter inside at least one fact.
            taught += std::ranges::any_of(dialogue.fact, [&](const std::string& fact) {
                return fact.find(question.choices.front()) != std::string::npos;
            });
        }
        EXPECT_TRUE(untaught.contains(npc) || taught >= 7) << taught;
    }
    EXPECT_FALSE(session.messages.any());
}

INSTANTIATE_TEST_SUITE_P(BothFonts, DialogueData, testing::Values(1, 2));

}  // namespace
}  // namespace marovelle
