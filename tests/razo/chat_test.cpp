/*
 * Plays conversations with the townspeople through a session: the quiz, typed lines and the locks
 * on the four buttons. Time passes only by ticks, so the counts in the scripts are exact, and a
 * change to the pace of typing or feedback moves them. `startQuiz` opens a quiz up to its first
 * answers, `choice` finds a button by its text, `answer` taps it and checks its mark, and `line`
 * reads what the chat box shows.
 */
#include "razo/town_test.h"
#include "razo/typewriter.h"

namespace marovelle {
namespace {

using testing::Contains;
using testing::ElementsAre;

class Chat : public TownTest {
protected:
    // With NPC 1, at friend level 5.
    void startQuiz() {
        // Set before the tap on the NPC, since the quiz button is locked below 1500 points.
        // Answers are still hidden after 48 ticks, and one more makes them ready for `answer`.
        root().xp[1] = 1500;
        enterAt(hometown);
        play(session, R"(tap npc1.hitbox
            tap quizbt
            expect-stored staminax 150
            expect-hidden npcchatgo.closebt
            expect-hidden bts
            tick 48
            expect-hidden answersx
            tick 1)");
    }

    // The path of a button with the right answer to that question, or with a wrong one.
    std::string choice(int question, bool right) {
        // Compares each button's text with the stored right answer, so it works wherever that
        // answer stands. For a wrong one it gives the first button that differs, the same at every
        // call for a question.
        for (int position = 1; position <= 4; ++position) {
            std::string path = "answersx.answer" + std::to_string(position);
            if ((root().npcanswerx(question, 1) == text(path + ".answerx")) == right) {
                return path;
            }
        }
        return "nothing";
    }

    void answer(int question, bool right) {
        const std::string path = choice(question, right);
        tap(session, path + ".answerbt");
        EXPECT_EQ(clip(path + ".bgx").frame(), right ? 2 : 3);
    }

    // Leaves out the breaks that were put in to fit the box, so the text can be compared with the
    // stored line.
    std::string line() {
        std::string typed = text("chatbox.chatx");
        std::erase(typed, '\n');
        return typed;
    }
};

TEST_F(Chat, TenRightAnswersPassTheQuiz) {
    startQuiz();
    // Two mistakes are one short of failing, as the next test shows.
    answer(1, false);
    answer(1, false);
    for (int question = 1; question < 10; ++question) {
        answer(question, true);
        tap(session, choice(question, false) + ".answerbt");  // too late to count
        session.tick(38);
    }
    answer(10, true);
    // Ten right answers bring 10 points each, from 1500 to 1600, and passing adds 500 a tick
    // later. The frame of `corrects` is one more than the answers counted, so it goes from 10 to
    // 11.
    play(session, R"(tick 48
        expect xp1 1600
        expect qc1 1
        expect-frame wrongs.corrects 10
        tick 1
        expect xp1 2100
        expect qc1 2
        expect levelnum 3
        expect-frame wrongs.corrects 11
        expect-hidden answersx
        tick 69
        expect-hidden npcchatgo.closebt)");
    EXPECT_EQ(root().npcallcorrectx[1], line());
    EXPECT_THAT(session.sound.effects, Contains(testing::HasSubstr("complete")).Times(1));
    // One tick after the box was still closed to the player, a new quiz can start, with its count
    // of mistakes back at frame 1.
    play(session, R"(tick 1
        expect-hidden npcchatgo.wrongs
        expect-frame starsx.star2 2
        tap quizbt
        expect-frame wrongs.wrongs 1
        tick 49)");
    answer(1, true);
}

TEST_F(Chat, ThreeWrongAnswersFailTheQuiz) {
    startQuiz();
    answer(1, false);
    answer(1, true);
    session.tick(39);
    answer(2, false);
    session.tick(30);
    EXPECT_EQ(root().npcquestionx(2, 1), line());
    answer(2, false);
    // Comes after the third mistake and must not count: the points end at 1510, for the one right
    // answer to question 1.
    tap(session, choice(2, true) + ".answerbt");
    play(session, "tick 47 \n expect-frame wrongs.wrongs 4 \n expect-shown answersx");
    EXPECT_EQ(root().npcwrongx[1], line());
    play(session, "tick 1 \n expect-hidden answersx \n expect xp1 1510 \n expect qc1 1 \n tap closebt");
}

TEST_F(Chat, TypesALineWithATalkingMouth) {
    enterAt(hometown);
    // Too long to share a line with "Hello", so a break must come after the space.
    const std::string words(100, 'm');
    root().npcmsgx.fill("Hello " + words);
    play(session, "tap npc2.hitbox \n expect-text chatbox.chatx \"Hell\" \n expect-frame npc.char.mouth 180");
    session.tick(30);
    EXPECT_EQ(line(), "Hello " + words);
    EXPECT_THAT(text("chatbox.chatx"), testing::StartsWith("Hello \nmmm"));
    EXPECT_EQ(root().npcLook(2)[Attribute::mouth], clip("npc.char.mouth").frame());

    // Starting the line again and again must not pile up clips in the chat box.
    const std::size_t children = clip("chatbox").children().size();
    play(session, "tap talkbt \n tap talkbt");
    EXPECT_EQ(clip("chatbox").children().size(), children);
    // Closes the box in the middle of a line; the next conversation must begin at its own start
    // and not go on with the old one.
    play(session, "tap closebt \n tick 30 \n tap npc1.hitbox \n expect-text chatbox.chatx \"Hell\"");
}

TEST_F(Chat, TypewriterFinishesAPieceWhenTheNextTextStarts) {
    auto& typewriter = session.stage().once<Typewriter>();
    auto& field = root().add<TextField>("page", Rect{0, 0, 200, 50}, TextStyle{});
    EXPECT_EQ(typewriter.fitLines("no field"), std::nullopt);
    typewriter.setTextField(field);
    EXPECT_EQ(typewriter.fitLines(""), "\n");
    // After 8 ticks two of the three characters are typed. `playPiece` leaves them so, and `start`
    // then puts in the missing one.
    typewriter.playPiece(typewriter.addTextPiece("你好吗"));
    session.tick(8);
    typewriter.playPiece(1);
    EXPECT_EQ(field.text(), "你好");
    typewriter.start();
    EXPECT_EQ(field.text(), "你好吗");
    typewriter.removeTextField();
    EXPECT_EQ(root().find("page_clickSprite"), nullptr);
}

TEST_F(Chat, LocksFollowTheFriendLevelAndThenTheStamina) {
    struct Case {
        int points;
        int stamina;
        // Frames for talk, ask, gift and quiz: 1 if the friend level is too low, 2 if only the
        // stamina is, 3 if open. With 100 points, ask shows 2 at a stamina of 2 and 3 at a stamina
        // of 3.
        std::array<int, 4> locks;
    };
    enterAt(hometown);
    for (const Case& each : {Case{0, 1, {2, 1, 1, 1}},
                             {99, 2, {3, 1, 1, 1}},
                             {100, 2, {3, 2, 1, 1}},
                             {100, 3, {3, 3, 1, 1}},
                             {300, 4, {3, 3, 2, 1}},
                             {1499, 50, {3, 3, 3, 1}},
                             {1500, 5, {3, 3, 3, 2}},
                             {1500, 49, {3, 3, 3, 2}},
                             {1500, 50, {3, 3, 3, 3}}}) {
        SCOPED_TRACE(std::to_string(each.points) + " points, " + std::to_string(each.stamina) + " stamina");
        root().xp[1] = each.points;
        root().staminax = each.stamina;
        tap(session, "npc1.hitbox");
        // Forgets the sounds of opening the conversation, so that only taps on locked buttons are
        // judged, which must cost no stamina and make no sound.
        session.sound.effects.clear();
        for (std::size_t index = 0; const std::string name : {"talk", "ask", "gift", "quiz"}) {
            const int lock = each.locks.at(index++);
            EXPECT_EQ(clip(name + "x.lockx").frame(), lock) << name;
            if (lock != 3) {
                tap(session, "bts." + name + "bt");
            }
        }
        EXPECT_EQ(root().staminax, each.stamina);
        EXPECT_THAT(session.sound.effects, ElementsAre());
        tap(session, "closebt");
    }
}

}  // namespace
}  // namespace marovelle
