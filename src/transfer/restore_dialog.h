#pragma once
// Brings an uploaded account onto this device by its number and password, stores it, and then sends the title
// screen home. It lives in a `Panel`, so closing it drops any reply still to come.

#include "transfer/keypad.h"
#include "transfer/password_box.h"
#include "transfer/result_notice.h"
#include "widgets/dialog.h"

namespace marovelle {

class RestoreDialog : public Dialog {
public:
    explicit RestoreDialog(Place place);

private:
    void addRestoreButton();
    void request();
    void showResult(LookupReply reply);
    void countFailure();
    void acknowledge();

    Keypad& keypad_;
    PasswordBox& password_;
    ResultNotice& resultx;
};

}  // namespace marovelle
