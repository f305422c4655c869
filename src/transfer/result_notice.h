#pragma once
// Tells how a restore is going. The restore dialog chooses its frame and handles its taps; on coming to its
// result frame it reads the outcome from `datatext`.

#include "widgets/button.h"

namespace marovelle {

class ResultNotice : public GameClip {
public:
    static constexpr int hidden = 1;
    static constexpr int result = 2;
    static constexpr int waiting = 3;

    ResultNotice(Place where, const Rect& box);

    // Reads `datatext` again even if an earlier result is showing. A failure of the transfer itself says
    // `why` in place of the usual advice.
    void showResult(const std::string& why = {});

protected:
    void arrange() override;

private:
    Clip& card_ = add("");
    Clip* dataxx = nullptr;
    TextField* datax = nullptr;
    TextField* advice_ = nullptr;
    Button* onward_ = nullptr;
    std::string why_;
};

}  // namespace marovelle
