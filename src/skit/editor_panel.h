#pragma once
// What the skit editor's own panels have in common. Each covers the editor, so the part or speaker that it
// was opened for cannot change beneath it. It writes the skit at every tap and has no way to cancel.

#include "skit/part_list.h"
#include "widgets/dialog.h"

namespace marovelle {

// The editor, as its panels see it.
class PanelHost {
public:
    // Whom the row button last pressed stands for. The side means nothing to a panel about a whole part.
    virtual Speaker picked() const = 0;

    // The number of the part before the first on the page.
    virtual int addnum() const = 0;

    // Redraws the page and the toolbar.
    virtual void updateskit() = 0;

protected:
    ~PanelHost() = default;
};

class EditorPanel : public Dialog {
public:
    EditorPanel(Place place, const DialogLook& look) : Dialog(std::move(place), look) {}

protected:
    // Takes the place of the close button.
    void addSaveButton() {
        constexpr double width = 112;
        add<Button>("savebt", Rect{body().right() - width, titleBar().y, width, titleBar().height},
                    ButtonLook{"check", "Done", theme::mint}, [this] { finish(); });
    }

    void finish() {
        editor.updateskit();
        close();
    }

    PanelHost& editor = *host<PanelHost>();
};

}  // namespace marovelle
