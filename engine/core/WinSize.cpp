/*
 * Returns the design size from an installed source function, or 320 x 480 while none is set.
 */
#include "engine/core/WinSize.h"

namespace stage {
namespace {

std::function<Size()>& source() {
    static std::function<Size()> value;
    return value;
}

}  // namespace

void WinSize::setSource(std::function<Size()> from) {
    source() = std::move(from);
}

Size WinSize::get() {
    return source() ? source()() : Size(320, 480);
}

}  // namespace stage
