#pragma once
// The online transfer, and the limits that it keeps for one run.

#include "state/field.h"

namespace marovelle {

struct TransferFields : virtual FieldRegistry {
    Field servername{this, "servername", ""};
    Field transferonce{this, "transferonce", Flag::off};  // on: an upload has been started
    Field fails{this, "fails", 5};                        // failed restores still allowed
    Field datatext{this, "datatext", 1};
    Field exporttimer{this, "exporttimer", 0};
};

}  // namespace marovelle
