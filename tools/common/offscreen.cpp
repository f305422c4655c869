#include "common/offscreen.h"

#include <QGuiApplication>
#include <QLoggingCategory>

namespace marovelle {

OffscreenQt::OffscreenQt() {
    if (QCoreApplication::instance() == nullptr) {
        static int count = 1;
        static char name[] = "marovelle";
        static char* arguments[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QLoggingCategory::setFilterRules("default.warning=false");  // of a desktop that is not there
        // Never deleted: Qt's own statics are gone by the time ours would be.
        new QGuiApplication(count, arguments);
        QLoggingCategory::setFilterRules({});
    }
}

bool savePng(const QImage& image, const std::filesystem::path& file) {
    constexpr int lightCompression = 80;
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    return image.save(QString::fromStdString(file.string()), "PNG", lightCompression);
}

QImage Offscreen::picture(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    renderer.paint(stage, image, Qt::transparent);
    return image;
}

}  // namespace marovelle

// Asked for by the leak sanitizer. Fontconfig keeps its tables by offsets, so they only look lost.
extern "C" const char* __lsan_default_suppressions() {  // NOLINT
    return "leak:libfontconfig";
}
