#include "archive.h"

#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include "stage/form.h"

namespace marovelle {
namespace {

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

TEST(Archive, OnlyTheOwnerReplacesARecord) {
    Archive archive(":memory:");
    for (const auto write : {&Archive::dravelregister, &Archive::exportdravel}) {
        EXPECT_EQ((archive.*write)(upload("MINE", "old", "first")).status, 200);
        EXPECT_EQ((archive.*write)(upload("MINE", "", "second")).status, 200);
        EXPECT_EQ((archive.*write)(upload("THEIRS", "", "third")).status, 403);
        EXPECT_EQ((archive.*write)(upload("", "", "fourth")).status, 400);
    }
    EXPECT_THAT(archive.dravellogin(lookup("old")).variables, refused);
    EXPECT_THAT(archive.dravellogin(lookup("")).variables, testing::Contains(Pair("xnamex1", "second")));
    EXPECT_THAT(archive.importdravel(lookup()).variables,
                ElementsAre(Pair("systemResult", "2"), Pair("xnamex1", "second")));
}

TEST(Forms, ThatAreBrokenOrCutShortAreRefused) {
    EXPECT_EQ(decodeForm("&a=1+%2B&b=\n"), (Form{{"a", "1 +"}, {"b", ""}}));
    for (const char* broken : {"<html>", "a=1&b", "a=%E", "a=%", "a=%-1", "%zz=1"}) {
        EXPECT_EQ(decodeForm(broken), std::nullopt) << broken;
    }
}

}  // namespace
}  // namespace marovelle
