#include "render/turned_copy.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "render/conversions.h"

namespace marovelle {
namespace {

TEST(TurnedCopy, AgreesWithThePainterAtAnyAngleAndOverEveryEdge) {
    QImage sprite(40, 30, QImage::Format_ARGB32_Premultiplied);
    sprite.fill(Qt::transparent);
    QPainter(&sprite).fillRect(2, 2, 20, 26, QColor(250, 10, 90));
    QPainter(&sprite).fillRect(14, 8, 24, 12, QColor(0, 200, 255, 120));

    for (const Matrix& placing :
         {Matrix::placing({20, 5}, 1, 1, 33), Matrix::placing({30, -6}, -1.4, 0.8, 0),
          Matrix::placing({55, 40}, 1, 1, 90), Matrix::placing({10, 20}, 0.75, 0.75, 200),
          Matrix::placing({900, 0}, 1, 1, 10)}) {
        QImage ours(50, 50, QImage::Format_RGB32);
        ours.fill(QColor(90, 140, 60));
        QImage theirs = ours.copy();
        copyTurned(sprite, placing, ours);
        QPainter painter(&theirs);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(toQt(placing));
        painter.drawImage(0, 0, sprite);

        int worst = 0;
        for (qsizetype i = 0; i < ours.sizeInBytes(); ++i) {
            worst = std::max(worst, std::abs(ours.constBits()[i] - theirs.constBits()[i]));
        }
        EXPECT_LT(worst, 20) << placing.tx;
    }
}

}  // namespace
}  // namespace marovelle
