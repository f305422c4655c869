#pragma once
// A short message that pops up, stays a moment and fades. Play it from frame 2; it shows nothing on frame
// 1, where it ends, and it never takes a tap.

#include "stage/text_field.h"

namespace marovelle {

class Notice : public Clip {
public:
    Notice(Place place, const std::string& icon, const std::string& text, Point centre = stageRect.centre());

protected:
    void arrange() override;

private:
    Clip& card_ = add("");
};

}  // namespace marovelle
