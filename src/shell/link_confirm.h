#pragma once
// No outside link opens by itself: this dialog shows the address first and opens it only on a yes.

#include "widgets/dialog.h"

namespace marovelle {

class LinkConfirm : public GameClip {
public:
    explicit LinkConfirm(Place place);

    // Makes the button ask about the address in that setting. Without an address it is dimmed and does
    // nothing.
    void serve(Button& button, const std::string& setting);

private:
    std::string linkname;
};

}  // namespace marovelle
