#include "archive.h"

#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include "sealing.h"
#include "stage/form.h"

namespace marovelle {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::Pair;
using testing::UnorderedElementsAre;

Form upload(const std::string& secretid, const std::string& password, const std::string& name) {
    return {{"accountx", "123456789"}, {"passx", password}, {"secretid", secretid}, {"namex1", name}};
}

Form lookup(const std::string& password = "", const std::string& number = "123456789") {
    return {{"systemCall", "checkLogin"}, {"accountx", number}, {"passx", password}};
}

const auto refused = ElementsAre(Pair("systemResult", "3"));

TEST(Archive, HandsAnAccountBackOnlyForItsPasswordAndKeepsNoSecretReadable) {
    const std::filesystem::path file = testing::TempDir() + "archive-" + std::to_string(getpid());
    Archive(file).dravelregister(upload("SECRETSECRET", "hunter-two", "A&B=好"));
    {
        Archive reopened(file);
        EXPECT_THAT(reopened.dravellogin(lookup("hunter-two")).variables,
                    UnorderedElementsAre(Pair("systemResult", "2"), Pair("xaccountx", "123456789"),
                                         Pair("xpassx", "hunter-two"), Pair("xsecretid", "SECRETSECRET"),
                                         Pair("xnamex1", "A&B=好")));
        EXPECT_THAT(reopened.dravellogin(lookup("")).variables, refused);
        EXPECT_THAT(reopened.dravellogin(lookup("hunter-two", "' OR 1=1 --")).variables, refused);
        EXPECT_THAT(reopened.importdravel(lookup()).variables, refused);
    }
    std::ostringstream bytes;
    bytes << std::ifstream(file).rdbuf();
    EXPECT_THAT(bytes.str(),
                testing::AllOf(HasSubstr("namex1"), Not(HasSubstr("SECRET")), Not(HasSubstr("hunter"))));
    std::filesystem::remove(file);
}

TEST(Archive, OnlyTheOwnerReplacesARecordAndAnAccountNeedsAPassword) {
    Archive archive(":memory:");
    for (const auto write : {&Archive::dravelregister, &Archive::exportdravel}) {
        EXPECT_EQ((archive.*write)(upload("MINE", "old", "first"), "").status, 200);
        EXPECT_EQ((archive.*write)(upload("MINE", "new", "second"), "").status, 200);
        EXPECT_EQ((archive.*write)(upload("THEIRS", "new", "third"), "").status, 403);
        EXPECT_EQ((archive.*write)(upload("", "new", "fourth"), "").status, 400);
    }
    // Stored, it would open to anyone who knows the number.
    EXPECT_EQ(archive.dravelregister(upload("MINE", "", "fifth")).status, 400);
    EXPECT_EQ(archive.dravelregister(Form{{"accountx", "987654321"}, {"secretid", "MINE"}}).status, 400);
    EXPECT_THAT(archive.dravellogin(lookup("old")).variables, refused);
    EXPECT_THAT(archive.dravellogin(lookup("new")).variables, testing::Contains(Pair("xnamex1", "second")));
    EXPECT_THAT(archive.importdravel(lookup()).variables,
                ElementsAre(Pair("systemResult", "2"), Pair("xnamex1", "second")));
}

TEST(Archive, AnAccountStoredEarlierWithoutAPasswordStillOpensButNotToARequestWithout) {
    const std::filesystem::path file = testing::TempDir() + "earlier-" + std::to_string(getpid());
    Archive archive(file);
    Database::Statement(Database(file), "INSERT INTO records VALUES ('account', '123456789', ?, ?, ?)")
        .with({hashSecret("OLD"), seal("OLD", ""), "namex1=old"})
        .next();
    EXPECT_THAT(archive.dravellogin(lookup("")).variables, testing::Contains(Pair("xsecretid", "OLD")));
    EXPECT_THAT(archive.dravellogin({{"systemCall", "checkLogin"}, {"accountx", "123456789"}}).variables,
                refused);
    std::filesystem::remove(file);
}

TEST(Archive, StoresOnlyWhatTheGameSends) {
    const std::string longest(40, 'a');
    const auto with = [](Form form, const std::string& name, const std::string& value) {
        for (auto& variable : form) {
            if (variable.first == name) {
                variable.second = value;
                return form;
            }
        }
        form.emplace_back(name, value);
        return form;
    };
    const Form sound = upload("MINE", "right", "mine");
    const auto repeated = [&](const std::string& name) {
        Form form = sound;
        form.emplace_back(name, "123456780");
        return form;
    };
    struct Case {
        const char* what;
        Form form;
        int status;
    };
    const auto times = [](const std::string& piece, int count) {
        std::string text;
        for (int time = 0; time < count; ++time) {
            text += piece;
        }
        return text;
    };
    const std::vector<Case> cases{
        {"a number repeated", repeated("accountx"), 400},
        {"a field repeated", repeated("namex1"), 400},
        {"a leading zero", with(sound, "accountx", "012345678"), 400},
        {"the longest password", with(sound, "passx", std::string(32, 'p')), 200},
        {"a password of 32 Chinese characters", with(sound, "passx", times("密", 32)), 200},
        {"a password too long", with(sound, "passx", std::string(33, 'p')), 400},
        {"a password of 17 characters beyond 16 bits", with(sound, "passx", times("😀", 17)), 400},
        {"the longest field", with(sound, "answer1x1", longest), 200},
        {"a field too long", with(sound, "answer1x1", longest + "a"), 400},
        {"a name too long", with(sound, longest + "a", "1"), 400},
    };
    for (const auto write : {&Archive::dravelregister, &Archive::exportdravel}) {
        for (const Case& each : cases) {
            Archive archive(":memory:");
            EXPECT_EQ((archive.*write)(each.form, "").status, each.status) << each.what;
            const Answer looked = write == &Archive::dravelregister
                                      ? archive.dravellogin(lookup(*findVariable(each.form, "passx")))
                                      : archive.importdravel(lookup());
            EXPECT_EQ(looked.variables.front().second, each.status == 200 ? "2" : "3") << each.what;
        }
    }
    Archive archive(":memory:");
    archive.dravelregister(sound);
    Form twice = lookup("right");
    twice.emplace_back("accountx", "987654321");
    EXPECT_EQ(archive.dravellogin(twice).status, 400);
    EXPECT_EQ(archive.importdravel(twice).status, 400);
}

TEST(Archive, ARecordStoredBeforeTheseRulesStillOpens) {
    const std::filesystem::path file = testing::TempDir() + "before-" + std::to_string(getpid());
    Archive archive(file);
    const std::string password(120 << 10, 'p');
    const std::string name(1000, 'n');
    Database::Statement(Database(file), "INSERT INTO records VALUES ('account', '123456789', ?, ?, ?)")
        .with({hashSecret("OLD"), seal("OLD", password),
               "accountx=123456789&accountx=023456789&namex1=" + name})
        .next();
    EXPECT_THAT(archive.dravellogin(lookup(password)).variables,
                AllOf(Contains(Pair("xaccountx", "123456789")), Contains(Pair("xnamex1", name))));
    std::filesystem::remove(file);
}

// A clock that moves only when told.
struct Stopped {
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    Clock clock() {
        return [this] { return now; };
    }
};

TEST(Archive, AMissingAccountAnswersAsAWrongPasswordDoesAndBothCountAsFailures) {
    Stopped time;
    Archive archive(":memory:", time.clock());
    archive.dravelregister(upload("MINE", "right", "mine"));
    const Answer wrong = archive.dravellogin(lookup("wrong"), "10.0.0.1");
    const Answer missing = archive.dravellogin(lookup("wrong", "987654321"), "10.0.0.2");
    EXPECT_EQ(wrong.status, missing.status);
    EXPECT_EQ(wrong.variables, missing.variables);
    EXPECT_THAT(missing.variables, refused);
    // Five failures on numbers that are not there make the client wait as well.
    for (const char* number : {"111111111", "222222222", "333333333", "444444444"}) {
        archive.dravellogin(lookup("wrong", number), "10.0.0.2");
    }
    EXPECT_THAT(archive.dravellogin(lookup("right"), "10.0.0.2").variables, refused);
    time.now += std::chrono::seconds(1);
    EXPECT_THAT(archive.dravellogin(lookup("right"), "10.0.0.2").variables,
                testing::Contains(Pair("xnamex1", "mine")));
}

TEST(Archive, GuessingLocksTheGuesserOutButNotTheOwnerElsewhere) {
    Stopped time;
    Archive archive(":memory:", time.clock());
    archive.dravelregister(upload("MINE", "right", "mine"));
    for (int guess = 0; guess < 5; ++guess) {
        EXPECT_THAT(archive.dravellogin(lookup(std::to_string(guess)), "10.0.0.9").variables, refused);
    }
    // Too soon, the right password is refused unchecked, so a lucky guess tells the guesser nothing.
    EXPECT_THAT(archive.dravellogin(lookup("right"), "10.0.0.9").variables, refused);
    const auto opens = testing::Contains(Pair("xsecretid", "MINE"));
    EXPECT_THAT(archive.dravellogin(lookup("right"), "192.168.1.5").variables, opens);
    time.now += std::chrono::seconds(1);
    EXPECT_THAT(archive.dravellogin(lookup("right"), "10.0.0.9").variables, opens);
}

TEST(Archive, OneClientWritesOnlySoMuch) {
    Stopped time;
    Archive archive(":memory:", time.clock(), {.writes = {.burst = 2, .refill = std::chrono::seconds(60)}});
    const auto at = [](const char* number) {
        return Form{{"accountx", number}, {"secretid", "MINE"}, {"namex", "x"}};
    };
    EXPECT_EQ(archive.exportdravel(at("100000001"), "10.0.0.1").status, 200);
    EXPECT_EQ(archive.exportdravel(at("100000002"), "10.0.0.1").status, 200);
    EXPECT_EQ(archive.exportdravel(at("100000003"), "10.0.0.1").status, 429);
    EXPECT_EQ(archive.exportdravel(at("100000003"), "10.0.0.2").status, 200);
    time.now += std::chrono::seconds(60);
    EXPECT_EQ(archive.exportdravel(at("100000004"), "10.0.0.1").status, 200);
    EXPECT_EQ(archive.exportdravel(at("100000005"), "10.0.0.1").status, 429);
    EXPECT_THAT(archive.importdravel(lookup("", "100000005")).variables, refused);
}

TEST(Forms, ThatAreBrokenOrCutShortAreRefused) {
    EXPECT_EQ(decodeForm("&a=1+%2B&b=\n"), (Form{{"a", "1 +"}, {"b", ""}}));
    for (const char* broken : {"<html>", "a=1&b", "a=%E", "a=%", "a=%-1", "%zz=1"}) {
        EXPECT_EQ(decodeForm(broken), std::nullopt) << broken;
    }
}

}  // namespace
}  // namespace marovelle
