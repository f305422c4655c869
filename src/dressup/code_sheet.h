#pragma once
// The selected character written out as numbers, as it was when the sheet opened. The numbers can be copied
// as a preset or as a colour scheme, and two more buttons lead to the close-ups.

#include "dressup/editor_tables.h"
#include "widgets/dialog.h"
#include "widgets/notice.h"

namespace marovelle {

class CodeSheet : public Dialog {
public:
    explicit CodeSheet(Place place);

protected:
    void dismiss() override;

private:
    void addLines(const Rect& room);
    void addNumber(int number, const Rect& box, Attribute attribute);
    void addButtons(const Rect& row);
    void showCloseUp(HomeLayout closeUp);
};

}  // namespace marovelle
