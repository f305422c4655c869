#pragma once
// The content of `npcchatgo`: the player face to face with the person at place `npctap`. Talking, asking,
// gifts and the quiz cost stamina and earn friendship points. Every line that is said ends with a check that
// sets the locks and pays for a new friend level.

#include "figure/figure.h"
#include "razo/action_bar.h"
#include "razo/chat_box.h"
#include "razo/gift_picker.h"
#include "razo/hearts.h"
#include "razo/quiz.h"

namespace marovelle {

class NpcChat final : public GameClip, private QuizHost {
public:
    NpcChat(Place place, Action closed);

protected:
    void enter() override;

private:
    const Value& npcNumber() const { return root.npcorderx[root.npctap]; }

    void updatenpcs();
    void updatechar();

    void updatechat(ChatAction starttalk);
    void converse(ChatAction action, Price price, int affgain, const FieldGrid& lines);
    void receiveGift(int page, int tile);
    void showControls(bool shown);

    void say(const Value& line) override;
    void gain(int affgain) override;
    void quizEnded() override;

    void loopx();
    void checkstamina();

    void close();
    void leaveForPrizeMachine();

    Action closed_;
    std::string cchat;  // the line being typed
    Value oldlevel;     // the friend level last seen

    Clip& backing_;
    Figure& friend_;
    Figure& player_;
    ChatBox& chatbox;
    Clip& starsx;
    Family<Clip> star;
    ActionBar& bts;
    Quiz& quiz_;
    Button& closebt;
    Button& vexlobt;
    Panel<GiftPicker>& giftsgo;
    Hearts& hearts;
};

}  // namespace marovelle
