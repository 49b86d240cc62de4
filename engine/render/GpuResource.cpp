/*
 * Registers a resource when it is constructed and unregisters it when it is destroyed.
 */
#include "engine/render/GpuResource.h"

#include "engine/render/GpuResourceRegistry.h"

namespace stage {

GpuResource::GpuResource() {
    GpuResourceRegistry::getInstance().add(this);
}

GpuResource::~GpuResource() {
    GpuResourceRegistry::getInstance().remove(this);
}

}  // namespace stage
