#pragma once
// The tables of assets/dressup/, which say what the editor's controls are called and what they change:
// `stage.once<EditorTables>()`. A row that names no part or attribute is left out.

#include <vector>

#include "figure/parts.h"
#include "stage/device.h"
#include "stage/table.h"

namespace marovelle {

// A part with a row on one of the pages.
struct EditorPart {
    const PartInfo& info;
    int category;
    int stepCode;  // of the left arrow; the right arrow's is one more
    int kind;
    std::string page;
    std::string control;
    std::string display;
    std::string label;
    std::string title;
};

// A colour that the colour box can set.
struct ColourTarget {
    int code;
    Attribute attribute;
    const PartInfo* part;  // null for skin and hair
    std::optional<Attribute> partner;
    std::string button;
    std::string schemeColumn;
    std::string title;
};

struct SheetCell {
    Attribute attribute;
    int line;
    int place;
    std::string caption;
};

struct EditorTables {
    explicit EditorTables(const Device& device);

    // Each is null if there is none.
    const EditorPart* partOfCategory(const Value& category) const;
    const EditorPart* partOfStep(const Value& holdCode) const;
    const ColourTarget* targetOf(const Value& code) const;

    std::vector<EditorPart> parts;
    std::vector<ColourTarget> colours;
    std::vector<SheetCell> sheet;
    Table schemes;
    Table profile;
    Table girlnames;
    Table boynames;
};

}  // namespace marovelle
