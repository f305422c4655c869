/*
 * Reads the editor's tables at construction and finds their rows again by code. Parts, colours and
 * sheet cells are checked against the known names on the way in, while schemes, profile and the
 * two name lists stay raw tables. The lookups hand out pointers into the vectors, so these must
 * not grow or shrink afterwards; `ColourButton` keeps a `ColourTarget` by reference for its whole
 * life.
 */
#include "dressup/editor_tables.h"

#include <algorithm>

namespace marovelle {
namespace {

Table load(const std::string& name, const Device& device) {
    return Table::load("dressup/" + name + ".tsv", device.assets, device.messages);
}

// An empty result drops the row when it is the row's own attribute, but is stored as it is for
// `partner`.
std::optional<Attribute> attributeIn(const Table::Row& row, std::string_view column) {
    const AttributeInfo* info = findAttribute(row.text(column));
    return info != nullptr ? std::optional(info->attribute) : std::nullopt;
}

// If two rows match, the earlier one in the table wins.
template <class Row, class Test>
const Row* firstOf(const std::vector<Row>& rows, Test test) {
    const auto found = std::ranges::find_if(rows, test);
    return found == rows.end() ? nullptr : &*found;
}

}  // namespace

EditorTables::EditorTables(const Device& device)
    : schemes(load("schemes", device)),
      profile(load("profile", device)),
      girlnames(load("girl-names", device)),
      boynames(load("boy-names", device)) {
    const Table partTable = load("parts", device);
    for (const Table::Row& row : partTable.rows()) {
        if (const PartInfo* info = partNamed(row.text("part"))) {
            parts.push_back({*info, row.integer("category"), row.integer("step"), row.integer("kind"),
                             row.text("page"), row.text("control"), row.text("display"), row.text("label"),
                             row.text("title")});
        }
    }
    const Table colourTable = load("colours", device);
    for (const Table::Row& row : colourTable.rows()) {
        if (const auto attribute = attributeIn(row, "attribute")) {
            // A part that is not found gives null and keeps the row, as skin and hair need.
            colours.push_back({row.integer("code"), *attribute, partNamed(row.text("part")),
                               attributeIn(row, "partner"), row.text("button"), row.text("scheme"),
                               row.text("title")});
        }
    }
    const Table sheetTable = load("code-sheet", device);
    for (const Table::Row& row : sheetTable.rows()) {
        if (const auto attribute = attributeIn(row, "attribute")) {
            sheet.push_back({*attribute, row.integer("line"), row.integer("place"), row.text("caption")});
        }
    }
}

const EditorPart* EditorTables::partOfCategory(const Value& category) const {
    return firstOf(parts, [&](const EditorPart& part) { return category == part.category; });
}

const EditorPart* EditorTables::partOfStep(const Value& holdCode) const {
    return firstOf(parts, [&](const EditorPart& part) {
        // A part with step code 20 answers to 20 and 21, so no other part may use either.
        return holdCode == part.stepCode || holdCode == part.stepCode + 1;
    });
}

const ColourTarget* EditorTables::targetOf(const Value& code) const {
    return firstOf(colours, [&](const ColourTarget& target) { return code == target.code; });
}

}  // namespace marovelle
