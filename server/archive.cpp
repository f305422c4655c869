#include "archive.h"

#include <algorithm>
#include <map>
#include <set>

#include "sealing.h"
#include "stage/form.h"
#include "stage/text.h"
#include "stage/text_field.h"
#include "transfer/record_names.h"

namespace marovelle {
namespace {

const std::string account = "account";
const std::string character = "character";

constexpr const char* recordsTable =
    "CREATE TABLE IF NOT EXISTS records (kind TEXT, number TEXT, owner TEXT NOT NULL, sealed TEXT NOT NULL, "
    "content TEXT NOT NULL, PRIMARY KEY (kind, number))";

const Answer badRequest{400};
const Answer forbidden{403};
const Answer tooMany{429};
const Answer notFound{200, {{"systemResult", "3"}}};

// What the game lets a player type, in 16-bit units as it counts them: its password box takes 32, and the
// longest text of any field that travels is a profile answer of 40. Numbers and colours are shorter.
constexpr std::size_t longestPassword = 32;
constexpr std::size_t longestVariable = longestTravellingValue;

bool consistsOf(std::string_view text, std::string_view characters) {
    return !text.empty() && text.find_first_not_of(characters) == std::string_view::npos;
}

constexpr std::string_view digits = "0123456789";

bool isNineDigits(const std::string* text) {
    return text != nullptr && text->size() == 9 && consistsOf(*text, digits);
}

// An account number or a character code as the game draws it: nine digits, the first of them not 0.
bool isCode(const std::string* text) {
    return isNineDigits(text) && text->front() != '0';
}

// The game sends each variable once.
bool repeats(const Form& form) {
    std::set<std::string_view> seen;
    return !std::ranges::all_of(form,
                                [&](const auto& variable) { return seen.insert(variable.first).second; });
}

// The kind of value that the game posts under each name.
using Kinds = std::map<std::string, AttributeKind, std::less<>>;

// Every name that the game posts with a write of this kind, with the kind of its value. An upload carries
// the password, whether a skit has been saved, the progress and the look of the account's character; an
// export, the code, whose it is and the whole character.
const Kinds& postedWith(const std::string& kind) {
    using enum AttributeKind;
    static const std::vector<TravellingField> progress = progressFields();
    static const Kinds upload = [] {
        Kinds kinds{{"passx", text}, {"firsttime2", integer}};
        for (const TravellingField& field : progress) {
            kinds.emplace(field.name, field.kind);
        }
        const std::string slot = std::to_string(accountSlot);
#define MAROVELLE_ROW(name, kind, ...) kinds.emplace(#name + slot, kind);
        MAROVELLE_LOOK_ATTRIBUTES(MAROVELLE_ROW)
#undef MAROVELLE_ROW
        return kinds;
    }();
    static const Kinds exported = [] {
        Kinds kinds;
        for (const TravellingField& field : progress) {
            if (field.name == "accountx" || field.name == "secretid" || field.name == "friendid") {
                kinds.emplace(field.name, field.kind);
            }
        }
#define MAROVELLE_ROW(name, kind, ...) kinds.emplace(#name, kind);
        MAROVELLE_ATTRIBUTES(MAROVELLE_ROW)
#undef MAROVELLE_ROW
        return kinds;
    }();
    return kind == account ? upload : exported;
}

// A number as the game writes one: digits, perhaps after a minus and before a fraction.
bool isDecimal(std::string_view text) {
    text.remove_prefix(text.starts_with('-') ? 1 : 0);
    const std::size_t point = text.find('.');
    return point == std::string_view::npos
               ? consistsOf(text, digits)
               : consistsOf(text.substr(0, point), digits) && consistsOf(text.substr(point + 1), digits);
}

// A text as the game's boxes keep what a player types into them: UTF-8, without the control characters
// that they drop, since none of the boxes whose texts travel takes a line break. The game's other texts
// are its own words and random letters. Bytes that are not UTF-8 would also each count as one 16-bit unit
// however many of them there are, and so slip past the lengths.
bool isTyped(const std::string& bytes) {
    return InputRules{}.filtered(bytes) == bytes;
}

// Whether a value is one that the game could have posted as this kind: a colour goes without its "0x".
bool hasTheShapeOf(AttributeKind kind, const std::string& value) {
    switch (kind) {
        case AttributeKind::integer:
            return isDecimal(value);
        case AttributeKind::colour:
            return value.size() == 6 && consistsOf(value, "0123456789ABCDEFabcdef");
        case AttributeKind::text:
            return isTyped(value);
    }
    return false;
}

// What no game sends, and so is never stored.
bool unlikeTheGame(const Form& form, const std::string& kind) {
    const std::string* password = findVariable(form, "passx");
    const Kinds& posted = postedWith(kind);
    return repeats(form) || (password != nullptr && length16(*password) > longestPassword) ||
           std::ranges::any_of(form, [&](const auto& variable) {
               const auto name = posted.find(variable.first);
               return name == posted.end() || !hasTheShapeOf(name->second, variable.second) ||
                      length16(variable.second) > longestVariable;
           });
}

// Anyone can look a character up, so it keeps nothing that tells whose it is.
Form withoutSecrets(Form form, const std::string& kind) {
    std::erase_if(form, [&](const auto& variable) {
        const std::string& name = variable.first;
        return name == "passx" || name == "secretid" ||
               (kind == character && (name == "accountx" || name == "friendid"));
    });
    return form;
}

// The number that a lookup asks for; nothing when the request is no lookup.
const std::string* askedFor(const Form& request) {
    const std::string* call = findVariable(request, "systemCall");
    return call != nullptr && *call == "checkLogin" ? findVariable(request, "accountx") : nullptr;
}

Answer found(const std::string& values, const Form& more = {}) {
    Answer answer{200, {{"systemResult", "2"}}};
    for (const Form& form : {more, decodeForm(values).value_or(Form())}) {
        for (const auto& [name, value] : form) {
            answer.variables.emplace_back("x" + name, value);
        }
    }
    return answer;
}

}  // namespace

Archive::Archive(const std::filesystem::path& file, Clock clock, ArchiveLimits limits)
    : database_(file),
      hashSlots_(limits.hashesAtOnce),
      logins_(clock, limits.logins),
      writes_(clock, limits.writes),
      decoy_(sealedDecoy()) {
    database_.execute(recordsTable);
}

std::string Archive::make(const std::filesystem::path& file) {
    try {
        Database(file).execute(recordsTable);
    } catch (const DatabaseError& failure) {
        return failure.what();
    }
    return "";
}

template <class Work>
auto Archive::hashing(Work work) {
    hashSlots_.acquire();
    struct Release {
        std::counting_semaphore<>& slots;
        ~Release() { slots.release(); }
    } release{hashSlots_};
    return work();
}

Answer Archive::dravelregister(const Form& request, const std::string& client) {
    const std::string* password = findVariable(request, "passx");
    return password == nullptr || password->empty() ? badRequest : store(account, request, password, client);
}

Answer Archive::exportdravel(const Form& request, const std::string& client) {
    return store(character, request, nullptr, client);
}

Answer Archive::dravellogin(const Form& request, const std::string& client) {
    const std::string* number = askedFor(request);
    const std::string* password = findVariable(request, "passx");
    if (repeats(request)) {
        return badRequest;
    }
    if (number == nullptr) {
        return notFound;
    }
    // Numbers that no account can have share one entry, so that they cannot fill the guard.
    const std::string key = isNineDigits(number) ? *number : "";
    if (!logins_.begin(client, key)) {
        return notFound;
    }
    const auto record = [&] {
        const std::scoped_lock lock(mutex_);
        return read(account, *number);
    }();
    const bool answerable = record && password != nullptr;
    const std::string typed = password != nullptr ? *password : "";
    const auto secretid = hashing([&] { return unseal(answerable ? record->sealed : decoy_, typed); });
    if (!answerable || !secretid) {
        return notFound;
    }
    logins_.succeeded(client, key);
    return found(record->values, {{"passx", typed}, {"secretid", *secretid}});
}

Answer Archive::importdravel(const Form& request, const std::string&) {
    const std::string* number = askedFor(request);
    if (repeats(request)) {
        return badRequest;
    }
    if (number == nullptr) {
        return notFound;
    }
    const std::scoped_lock lock(mutex_);
    const auto record = read(character, *number);
    return record ? found(record->values) : notFound;
}

Answer Archive::store(const std::string& kind, const Form& request, const std::string* password,
                      const std::string& client) {
    const std::string* number = findVariable(request, "accountx");
    const std::string* secretid = findVariable(request, "secretid");
    if (!isCode(number) || secretid == nullptr || secretid->empty() || unlikeTheGame(request, kind)) {
        return badRequest;
    }
    // Every write counts, a refused one too, so that trying numbers to see which are taken is as slow as
    // filling them.
    if (!writes_.take(client)) {
        return tooMany;
    }
    const std::string sealed = password != nullptr ? hashing([&] { return seal(*secretid, *password); }) : "";
    const std::string content = encodeForm(withoutSecrets(request, kind));
    // Between the look and the write another request may have stored the same number; then look again.
    for (int look = 0; look < 2; ++look) {
        const auto earlier = [&] {
            const std::scoped_lock lock(mutex_);
            return read(kind, *number);
        }();
        // A taken number costs as much as a free one: one hash either way.
        const std::string owner = earlier ? earlier->owner : hashing([&] { return hashSecret(*secretid); });
        if (earlier && !hashing([&] { return matchesHash(*secretid, owner); })) {
            return forbidden;
        }
        const std::scoped_lock lock(mutex_);
        const auto now = read(kind, *number);
        if (now.has_value() == earlier.has_value() && (!now || now->owner == owner)) {
            Database::Statement(database_, "REPLACE INTO records VALUES (?, ?, ?, ?, ?)")
                .with({kind, *number, owner, sealed, content})
                .next();
            return {};
        }
    }
    return forbidden;
}

std::optional<Archive::Record> Archive::read(const std::string& kind, const std::string& number) {
    Database::Statement query(database_,
                              "SELECT owner, sealed, content FROM records WHERE kind = ? AND number = ?");
    if (!query.with({kind, number}).next()) {
        return std::nullopt;
    }
    const auto text = [&](int column) { return std::get<std::string>(query.column(column)); };
    return Record{text(0), text(1), text(2)};
}

}  // namespace marovelle
