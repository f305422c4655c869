#pragma once
// A small dialog that puts a question or gives a notice. `yesbt` closes it and then acts; `nobt` and
// `closebt` only close it.

#include "widgets/dialog.h"

namespace marovelle {

struct Question {
    std::string title;
    std::string icon;
    std::string text;
    std::string yes = "Yes";
    std::string no = "No";            // empty for a notice, which has only `yesbt`
    std::string yesButton = "yesbt";  // the instance names
    std::string noButton = "nobt";
    Click noClick = Click::normal;
};

class ConfirmDialog : public Dialog {
public:
    ConfirmDialog(Place place, const Question& question, Action onYes = {});
};

}  // namespace marovelle
