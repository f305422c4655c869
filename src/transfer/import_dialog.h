#pragma once
// Fetches an exported character by its code, shows it, and on request puts it into the selected slot. It
// lives in a `Panel`, so closing it drops any reply still to come.

#include "figure/figure.h"
#include "transfer/keypad.h"
#include "transfer/signs.h"
#include "widgets/dialog.h"

namespace marovelle {

class ImportDialog : public Dialog {
public:
    // `imported` is called once the slot holds the new character.
    ImportDialog(Place place, Action imported);

protected:
    void enter() override;
    void dismiss() override;

private:
    void request();
    void showResult(const LookupReply& reply);
    void drawPreview();
    void takeIntoSlot();

    Action imported_;
    Character importpreview;
    Keypad& keypad_;
    SkyCard& sky_;
    Clip& invitation_ = add("");  // in the place of the preview and its button until there is one
    Clip& holder_ = add("char");
    Figure& figure_ = holder_.add<Figure>("char");
    Button& importbt;
    ProgressSign& inprogress;
    Ref<FailureSign> failure_;
};

}  // namespace marovelle
