/*
 * Shows the name, three words, a way into the longer answers, the card and the import and export
 * buttons. addName() and addWord() build buttons and return the areas that ProfileSummary fills,
 * so the summary is added after them. Panels of this page open over it, while those of the home
 * screen are reached by name through the root. Name changes go through rename(), whether typed or
 * drawn.
 */
#include "dressup/profile_page.h"

#include "dressup/home_layout.h"
#include "dressup/word_picker.h"

namespace marovelle {
namespace {

constexpr std::size_t longestName = 18;
constexpr Rect nameEntryBox{narrowPage.x, narrowPage.y, narrowPage.width, TextEntry::height + 20};

void openRootPanel(GameRoot& root, std::string_view name) {
    // Does nothing if the root finds no clip of that name.
    if (Clip* panel = root.find(name)) {
        panel->stopAt(openFrame);
    }
}

}  // namespace

// Leaving the name entry empty renames the character to "Name", so the name is not left blank.
ProfilePage::ProfilePage(Place place, const PageInfo& info)
    : Page(std::move(place), info),
      infoopen(add<Panel<InfoPanel>>("infoopen", [this] { updatex(); })),
      typename_(add<Panel<TextEntry>>(
          "typename", EntryLook{nameEntryBox, "What is my name?", "charname", longestName, narrowPage},
          [this](const std::string& name) { rename(name.empty() ? "Name" : name); })) {
    const Rect room = body();
    SummaryPlaces places{};
    places.name = addName({room.x, room.y, room.width, 64});

    const Grid words{{room.x, room.y + 76, room.width, 116}, 3, 1, 8};
    for (int list = 1; Rect & word : places.words) {
        word = addWord(words.cell(list), list);
        ++list;
    }

    const Rect more{room.x, room.y + 204, room.width, 78};
    add<Button>("editbt", more, ButtonLook{.colour = theme::white}, [this] { infoopen.open(); });
    places.element = {more.x + 42, more.centre().y};
    places.rarity = {more.x + 104, more.centre().y};
    const Grid lines{{more.x + 144, more.y + 14, more.width - 180, more.height - 28}, 1, 2, 0};
    add<TextField>("", lines.cell(1), theme::label(19), "More about me");
    add<TextField>("", lines.cell(2), theme::label(14, Align::centre, theme::dusk),
                   "Element, stars and favourites");
    // The pencil lies over the edit button, so taps on it have to pass through.
    add<Picture>("", "icon/pencil", Point{more.right() - 22, more.centre().y}, 0.8).letPointerThrough();

    add<Button>(
        "viewprofilebt", Rect{room.x, room.y + 294, room.width, 56},
        ButtonLook{.icon = "profile", .caption = "See my card", .colour = theme::mint, .textSize = 20},
        [this] { viewCard(); });
    addSharing({room.x, room.bottom() - 52, room.width, 50});

    summary_ = &add<ProfileSummary>("", places);
    // Raised after the summary is added, so that the pickers and panels open over it.
    relationgo.raise();
    infoopen.raise();
    typename_.raise();
}

Rect ProfilePage::addName(const Rect& row) {
    constexpr double diceWidth = 72;
    const Rect box{row.x, row.y, row.width - diceWidth - 8, row.height};
    auto& button =
        add<Button>("namebt", box, ButtonLook{.colour = theme::white}, [this] { typename_.open(); });
    button.face().add<Picture>("", "icon/pencil", Point{button.faceBox().right() - 22, 0}, 0.8);
    add<Button>("randomnamebt", Rect{row.right() - diceWidth, row.y, diceWidth, row.height},
                ButtonLook{.icon = "dice", .caption = "New name", .colour = theme::mint, .stacked = true},
                [this] { drawName(); });
    return box.inset(38, 4);
}

Rect ProfilePage::addWord(const Rect& box, int list) {
    const ProfileWord& word = profileWords[static_cast<std::size_t>(list - 1)];
    // Each list has a frame of its own after the closed one, so list 2 opens at closedFrame + 2
    // and no two pickers share a frame.
    const int frame = closedFrame + list;
    relationgo.place<WordPicker>(frame, frame, "", std::cref(word), Action([this] { updatex(); }));
    auto& button = add<Button>(word.button, box, ButtonLook{.colour = theme::white}, [this, list, frame] {
        // Set before the frame changes, so it is in place when the picker appears.
        root.openinfo = list;
        root.find("otherbts")->hide();
        relationgo.stopAt(frame);
    });
    button.face().add<Picture>("", std::string("icon/") + word.icon, Point{0, button.faceBox().y + 27}, 1.2);
    // Leaves 48 at the top for the icon and 4 below: a box 116 high gives a text area of 64.
    return box.inset(5, 26).moved(0, 22);
}

void ProfilePage::addSharing(const Rect& row) {
    const Grid halves{row, 2, 1, 8};
    add<Button>("importbt", halves.cell(1), ButtonLook{.icon = "download", .caption = "Import"},
                [this] { openRootPanel(root, "importx"); });
    add<Button>("exportbt", halves.cell(2), ButtonLook{.icon = "upload", .caption = "Export"},
                [this] { openRootPanel(root, "exportx"); });
}

void ProfilePage::rename(const std::string& name) {
    edited(root)[Attribute::namex] = name;
    updatex();
}

void ProfilePage::drawName() {
    const EditorTables& tables = editorTables(*this);
    const auto& names = (edited(root)[Attribute::gender] == girl ? tables.girlnames : tables.boynames).rows();
    // The draw needs at least one name; an empty list leaves the name as it is.
    if (!names.empty()) {
        const int drawn = root.random.between(1, static_cast<int>(names.size()));
        // The draw runs from 1 to the size, so 1 takes the first row.
        rename(names[static_cast<std::size_t>(drawn - 1)].text("name"));
    }
}

void ProfilePage::viewCard() {
    openRootPanel(root, "myprogo");
    root.numopen = HomeLayout::profileCard;
    // The editor's page is closed while the card is read; ProfileCard::dismiss() sets this back to
    // the profile page.
    root.custompage = CustomPage::closed;
    customupdate(root);
}

}  // namespace marovelle
