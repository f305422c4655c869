#pragma once
// The one page that tells a newcomer how a skit is made. Its steps are in assets/skit/help.tsv.

#include "widgets/dialog.h"

namespace marovelle {

class SkitHelp : public Dialog {
public:
    explicit SkitHelp(Place place);
};

}  // namespace marovelle
