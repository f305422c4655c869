/*
 * Keeps a queue whose front is the message on show. `announce` adds to it and calls `onChange`,
 * painting starts the timer, and its timeout drops the front and calls `onChange` again for the
 * next one.
 */
#include "platform/banner_messages.h"

#include <QPainter>
#include <QPainterPath>

#include "render/conversions.h"

namespace marovelle {
namespace {

constexpr std::chrono::seconds showingTime{6};
constexpr std::size_t mostWaiting = 8;  // the console has the rest

constexpr Rect textArea{125, 16, 600, 200};
constexpr int textSize = 13;
constexpr double padding = 8;
constexpr Colour plateColour{0x3A2A55, 0.92};

}  // namespace

BannerMessages::BannerMessages() {
    showing_.setSingleShot(true);
    showing_.callOnTimeout([this] {
        // The queue cannot be empty here: the timer starts only with a message in front, and
        // nothing else removes one.
        waiting_.pop_front();
        onChange();
    });
}

void BannerMessages::announce(const std::string& message) {
    ConsoleMessages::announce(message);
    // The message on show counts among the eight. Further ones go to the console alone.
    if (waiting_.size() < mostWaiting) {
        waiting_.push_back(QString::fromStdString(message));
        onChange();
    }
}

void BannerMessages::paint(QPainter& painter, QFont face) {
    if (waiting_.empty()) {
        return;
    }
    // Repaints during the showing must not restart the timer, or the message would stay too long.
    if (!showing_.isActive()) {
        showing_.start(showingTime);
    }
    QTextOption layout(Qt::AlignHCenter | Qt::AlignTop);
    layout.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    face.setPixelSize(textSize);
    painter.setFont(face);
    painter.setPen(Qt::white);
    // Measured with the same font and layout as the drawing below, so the plate fits the wrapped
    // words.
    const QRectF words = painter.boundingRect(toQt(textArea), waiting_.front(), layout);
    QPainterPath plate;
    plate.addRoundedRect(words.adjusted(-2 * padding, -padding, 2 * padding, padding), padding, padding);
    painter.fillPath(plate, toQt(plateColour));
    painter.drawText(toQt(textArea), waiting_.front(), layout);
}

}  // namespace marovelle
