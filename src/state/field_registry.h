#pragma once
// Knows every field by its full name, with its default and the save that stores it. The names are the keys
// of the saved game and the variables of the online transfer; game code uses the members instead.

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "state/value.h"

namespace marovelle {

// Which save stores a field. All but `none` go back to their defaults whenever a game is loaded.
enum class SaveGroup {
    none,        // lasts for the run
    progress,    // `savex`
    secrets,     // `savex`, in the vault
    scenes,      // `savescene`
    characters,  // `savechar`
    skit,        // `savex2`
};

struct SavedField {
    std::string key;
    Value* value;
    Value initial;
};

class FieldRegistry {
public:
    FieldRegistry(const FieldRegistry&) = delete;
    FieldRegistry& operator=(const FieldRegistry&) = delete;

    // Null if no field has this name.
    Value* findField(std::string_view name);

    // An unknown name reads as unset, and what is written to it goes nowhere.
    Value& field(std::string_view name);

    const std::vector<SavedField>& savedFields(SaveGroup group) const;

    // Names a value, whose present contents are its default. Declaring a name twice throws.
    void declareField(std::string name, Value& value, SaveGroup group = SaveGroup::none);

protected:
    FieldRegistry();
    ~FieldRegistry();

private:
    std::unordered_map<std::string, Value*> byName_;
    std::array<std::vector<SavedField>, static_cast<std::size_t>(SaveGroup::skit) + 1> saved_;
    Value nowhere_;
};

}  // namespace marovelle
