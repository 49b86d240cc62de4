/*
 * Creates boxed ints whose first reference belongs to the autorelease pool.
 */
#include "engine/base/Integer.h"

namespace stage {

Integer* Integer::create(int value) {
    auto* integer = new Integer(value);
    integer->autorelease();
    return integer;
}

}  // namespace stage
