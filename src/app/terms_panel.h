#pragma once
// The terms, which the title asks for once in each launch. There is no way past them but to agree.

#include "widgets/dialog.h"

namespace marovelle {

class TermsPanel : public Dialog {
public:
    TermsPanel(Place place, Action onAccepted);

private:
    // The frames of `agreex`.
    enum class Answer { none = 1, declined, agreed };

    void answer(Answer given);

    Answer agree = Answer::none;
    Button& declinebt;
    Button& agreebt;
    Button& continuebt;
    TextField& agreex;
};

}  // namespace marovelle
