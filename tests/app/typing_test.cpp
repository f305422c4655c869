#include <gtest/gtest.h>

#include "replay/finder.h"
#include "replay/script.h"
#include "replay/session.h"
#include "stage/text_field.h"

namespace marovelle {
namespace {

struct Entry {
    std::string open;
    std::string field;
    std::string clear;
    std::string done;  // none if empty
    std::string kept;  // the root field that keeps what was typed
};

// A clear button empties its field and leaves it the keyboard, so that what is typed next goes into it.
TEST(Typing, AClearedFieldKeepsTheKeyboard) {
    const std::string skit = "home \n tap skitmakerbtt \n tap skittutorialgo.closebt \n";
    for (const Entry& entry :
         {Entry{"home \n tap bottombar.studiobt \n tap bt3 \n tap topscene.chatbt \n tap chatx3.chatbt",
                "starttype.typex.typex", "starttype.deletebt", "starttype.savebt", "scenechat3"},
          Entry{skit + "tap skit1.leftbt \n tap choosechar.char3.bt \n tap skit1.chatbt1",
                "typego.typex.typex", "typego.deletebt", "typego.savebt", "skitchat1m1"},
          Entry{skit + "tap titlebt", "titlego.typex.typex", "titlego.typebt", "titlego.savebt",
                "skittitlem"},
          Entry{"home \n tap chatbt \n tap databt", "transferr.pass", "transferr.namebt", "", ""}}) {
        SCOPED_TRACE(entry.clear);
        Session session;
        play(session, entry.open + "\n type " + entry.field + " \"Old words\" \n tap " + entry.clear);
        TextField* field = textIn(*findClip(session.root(), entry.field));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), "");
        ASSERT_EQ(session.stage().focus(), field);

        // As the window's keys do, into whichever field has the keyboard.
        session.stage().run([&] { session.stage().focus()->type("New words"); });
        if (!entry.done.empty()) {
            play(session, "tap " + entry.done);
            EXPECT_EQ(session.field(entry.kept), "New words");
        }
    }
}

}  // namespace
}  // namespace marovelle
