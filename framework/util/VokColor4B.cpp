/*
 * Hands each new record to the autorelease pool; keepers must retain it.
 */
#include "framework/util/VokColor4B.h"

VokColor4B* VokColor4B::create() {
    auto* color = new VokColor4B();
    color->autorelease();
    return color;
}
