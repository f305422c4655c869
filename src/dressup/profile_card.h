#pragma once
// The selected character's whole profile, to be read beside the enlarged figure. Closing it leads back to the
// profile page.

#include "widgets/dialog.h"

namespace marovelle {

class ProfileCard : public Dialog {
public:
    explicit ProfileCard(Place place);

protected:
    void dismiss() override;
};

}  // namespace marovelle
