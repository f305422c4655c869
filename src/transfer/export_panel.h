#pragma once
// Puts a copy of the selected character on the server under a new code. Frame 2 offers to send it, and frame
// 3 shows the code once the server has it, even if the player has closed the panel meanwhile.

#include "state/game_root.h"

namespace marovelle {

class ExportPanel : public GameClip {
public:
    explicit ExportPanel(Place where);

private:
    class SendPage;
    class CodePage;

    void showCode(int code);

    Ref<CodePage> codePage_;
};

}  // namespace marovelle
