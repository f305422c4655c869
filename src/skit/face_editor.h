#pragma once
// Sets the face of one speaker in one part, from a ready-made one or feature by feature.

#include "skit/editor_panel.h"
#include "skit/face_preview.h"
#include "widgets/selection_mark.h"

namespace marovelle {

class FaceEditor : public EditorPanel {
public:
    explicit FaceEditor(Place place);

private:
    using Feature = int SkitFace::*;

    void addPresets();
    void addStepper(int row, const std::string& name, const std::string& caption, Feature feature,
                    std::function<int(int value, int step)> stepped);
    void addSwitch(int row, std::string button, std::string label, const ButtonLook& look, Feature feature,
                   Flag whenOn);
    void updateface(int preset);
    void updateface2();

    const Speaker speaker_ = editor.picked();
    SkitFace face_;
    std::vector<Action> relabel_;
    FacePreview* facex = nullptr;
    SelectionMark* selectedx = nullptr;
    Clip* gogo = nullptr;
};

}  // namespace marovelle
