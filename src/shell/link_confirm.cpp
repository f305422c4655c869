/*
 * Keeps one address at a time, in linkname. Pressing a button given to serve writes its address
 * there and moves the clip to openFrame, where the dialog reads it through a pointer; a second
 * press there opens it.
 */
#include "shell/link_confirm.h"

namespace marovelle {
namespace {

class LinkDialog : public Dialog {
public:
    LinkDialog(Place place, const std::string* address)
        : Dialog(std::move(place), {.box = centred(480, 260), .title = "Open this link?", .icon = "globe"}) {
        add<TextField>("", Rect{205, 176, 440, 30}, theme::label(),
                       "It opens in your browser, outside the game.");
        add<Shape>("", theme::well({205, 212, 440, 92}));
        auto& linkx = add<TextField>("linkx", Rect{215, 216, 420, 84}, theme::paragraph(16), *address);
        add<Button>("yesbt", Rect{335, 318, 180, 46}, ButtonLook{"check", "Open", theme::mint},
                    [this, &linkx] {
                        root.device.system.openLink(linkx.text());
                        close();
                    });
    }
};

}  // namespace

LinkConfirm::LinkConfirm(Place where) : GameClip(std::move(where)) {
    place<LinkDialog>(openFrame, openFrame, "", &linkname);
}

void LinkConfirm::serve(Button& button, const std::string& setting) {
    // Read once, when the button is served, and copied into the handler. A later change of the
    // setting reaches the button only if serve runs again.
    const std::string address = root.device.settings.text(setting);
    if (address.empty()) {
        button.dim();
        return;
    }
    button.onPress([this, address] {
        linkname = address;
        stopAt(openFrame);
    });
}

}  // namespace marovelle
