#include <gmock/gmock.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>

#include "render/differences.h"
#include "replay/script.h"

namespace marovelle {
namespace {

// A few key screens, reached by taps and painted as a window of a player's size shows them, against the
// pictures kept beside this file, to the bit. A picture is changed only by a change that is meant to change
// it: then it is written anew with MAROVELLE_WRITE_PICTURES=1, looked at, and kept with the reason in the
// commit.
struct KeyScreen {
    const char* name;
    const char* steps;  // ending where the shot is taken
    int width;
    int height;
    Quality quality;
};

const KeyScreen keyScreens[] = {
    {"home", "home\ntick 12", 1280, 720, Quality::medium},
    {"studio", "home\ntap bottombar.studiobt\ntick 12\ntap bt1\ntap bt2\ntick 12", 1920, 1080,
     Quality::medium},
    {"town", "home\ntap lifebt\ntick 12", 1280, 720, Quality::low},
    {"editor", "home\ntap bodybt\ntick 12", 1080, 1920, Quality::low},
};

const QString kept = QStringLiteral(PICTURES);

class ReferencePictures : public testing::TestWithParam<KeyScreen> {};

TEST_P(ReferencePictures, AKeyScreenIsPaintedAsItWasKept) {
    const KeyScreen& screen = GetParam();
    Session session;
    play(session, screen.steps, screen.name);
    session.stage().setQuality(screen.quality);
    QTemporaryDir folder;
    const QString file = folder.filePath(QString::fromLatin1(screen.name) + ".png");
    play(session,
         "shot " + file.toStdString() + " " + std::to_string(screen.width) + " " +
             std::to_string(screen.height),
         screen.name);
    const QImage painted = QImage(file).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(painted.size(), QSize(screen.width, screen.height));
    const QString keptFile = kept + "/" + screen.name + ".png";
    if (std::getenv("MAROVELLE_WRITE_PICTURES") != nullptr) {
        ASSERT_TRUE(painted.save(keptFile)) << keptFile.toStdString();
    }
    const QImage expected = QImage(keptFile).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(expected.size(), painted.size()) << keptFile.toStdString() << " is missing or of another size";
    const std::string found = differences(painted, expected);
    EXPECT_EQ(found, "none") << "against " << keptFile.toStdString() << "; the picture painted is "
                             << file.toStdString();
    // Kept for a look when it differs.
    folder.setAutoRemove(found == "none");
}

INSTANTIATE_TEST_SUITE_P(KeyScreens, ReferencePictures, testing::ValuesIn(keyScreens),
                         [](const testing::TestParamInfo<KeyScreen>& screen) { return screen.param.name; });

}  // namespace
}  // namespace marovelle
