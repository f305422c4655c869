/*
 * Maps names to values that live elsewhere: declareField stores their addresses, so each value
 * must stay in place while lookups or saves use it.
 */
#include "state/field_registry.h"

#include <stdexcept>
#include <utility>

namespace marovelle {

FieldRegistry::FieldRegistry() = default;
FieldRegistry::~FieldRegistry() = default;

Value* FieldRegistry::findField(std::string_view name) {
    const auto found = byName_.find(std::string(name));
    return found == byName_.end() ? nullptr : found->second;
}

Value& FieldRegistry::field(std::string_view name) {
    Value* found = findField(name);
    return found != nullptr ? *found : nowhere_ = {};
}

const std::vector<SavedField>& FieldRegistry::savedFields(SaveGroup group) const {
    return saved_.at(static_cast<std::size_t>(group));
}

void FieldRegistry::declareField(std::string name, Value& value, SaveGroup group) {
    // emplace copies the name, leaving it intact for the message and the move below. A duplicate
    // throws before the save list changes.
    if (!byName_.emplace(name, &value).second) {
        throw std::logic_error("The field " + name + " is declared twice.");
    }
    if (group != SaveGroup::none) {
        saved_.at(static_cast<std::size_t>(group)).push_back({std::move(name), &value, value});
    }
}

}  // namespace marovelle
