/*
 * Gives whole numbers with both ends included, counted in 64 bits so that `last` + 1 cannot
 * overflow.
 */
#include "platform/system_random.h"

#include <QRandomGenerator>

namespace marovelle {

int SystemRandom::between(int first, int last) {
    return static_cast<int>(QRandomGenerator::system()->bounded(qint64{first}, qint64{last} + 1));
}

}  // namespace marovelle
