#include "archive.h"

#include <algorithm>

#include "sealing.h"
#include "stage/form.h"

namespace marovelle {
namespace {

const std::string account = "account";
const std::string character = "character";

const Answer badRequest{400};
const Answer forbidden{403};
const Answer notFound{200, {{"systemResult", "3"}}};

bool isNineDigits(const std::string* text) {
    return text != nullptr && text->size() == 9 &&
           std::ranges::all_of(*text, [](char digit) { return digit >= '0' && digit <= '9'; });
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

Archive::Archive(const std::filesystem::path& file) : database_(file) {
    database_.execute(
        "CREATE TABLE IF NOT EXISTS records (kind TEXT, number TEXT, owner TEXT NOT NULL, sealed TEXT NOT "
        "NULL, "
        "content TEXT NOT NULL, PRIMARY KEY (kind, number))");
}

Answer Archive::dravelregister(const Form& request) {
    const std::string* password = findVariable(request, "passx");
    return password == nullptr ? badRequest : store(account, request, password);
}

Answer Archive::exportdravel(const Form& request) {
    return store(character, request, nullptr);
}

Answer Archive::dravellogin(const Form& request) {
    const std::string* password = findVariable(request, "passx");
    const auto record = lookUp(account, request);
    const auto secretid = record && password != nullptr ? unseal(record->sealed, *password) : std::nullopt;
    return secretid ? found(record->values, {{"passx", *password}, {"secretid", *secretid}}) : notFound;
}

Answer Archive::importdravel(const Form& request) {
    const auto record = lookUp(character, request);
    return record ? found(record->values) : notFound;
}

Answer Archive::store(const std::string& kind, const Form& request, const std::string* password) {
    const std::string* number = findVariable(request, "accountx");
    const std::string* secretid = findVariable(request, "secretid");
    if (!isNineDigits(number) || secretid == nullptr || secretid->empty()) {
        return badRequest;
    }
    const std::string sealed = password != nullptr ? seal(*secretid, *password) : "";

    const std::scoped_lock lock(mutex_);
    const auto earlier = read(kind, *number);
    if (earlier && !matchesHash(*secretid, earlier->owner)) {
        return forbidden;
    }
    Database::Statement(database_, "REPLACE INTO records VALUES (?, ?, ?, ?, ?)")
        .with({kind, *number, earlier ? earlier->owner : hashSecret(*secretid), sealed,
               encodeForm(withoutSecrets(request, kind))})
        .next();
    return {};
}

std::optional<Archive::Record> Archive::lookUp(const std::string& kind, const Form& request) {
    const std::string* call = findVariable(request, "systemCall");
    const std::string* number = findVariable(request, "accountx");
    if (call == nullptr || *call != "checkLogin" || number == nullptr) {
        return std::nullopt;
    }
    const std::scoped_lock lock(mutex_);
    return read(kind, *number);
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
