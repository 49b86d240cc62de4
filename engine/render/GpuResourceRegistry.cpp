#include "engine/render/GpuResourceRegistry.h"

#include <algorithm>

#include "engine/render/GpuResource.h"

namespace stage {

GpuResourceRegistry& GpuResourceRegistry::getInstance() {
    // Never destroyed, on purpose (as the autorelease pool): resources may still be
    // dropped while exit() runs static destructors.
    static auto* registry = new GpuResourceRegistry();
    return *registry;
}

void GpuResourceRegistry::add(GpuResource* resource) {
    resources_.push_back(resource);
}

void GpuResourceRegistry::remove(GpuResource* resource) {
    auto it = std::find(resources_.begin(), resources_.end(), resource);
    if (it == resources_.end()) return;
    // During a walk the slot is only emptied, so the walk's index stays valid.
    if (walking_ > 0)
        *it = nullptr;
    else
        resources_.erase(it);
}

template <typename Step>
void GpuResourceRegistry::walk(Step step) {
    ++walking_;
    // Resources made during the walk were made in the current context: skip them.
    const size_t count = resources_.size();
    for (size_t i = 0; i < count; ++i)
        if (GpuResource* resource = resources_[i]) step(resource);
    if (--walking_ == 0)
        resources_.erase(std::remove(resources_.begin(), resources_.end(), nullptr),
                         resources_.end());
}

void GpuResourceRegistry::contextAboutToBeLost() {
    walk([](GpuResource* resource) { resource->keepGpuContents(); });
    contextLost();
}

void GpuResourceRegistry::contextLost() {
    walk([](GpuResource* resource) { resource->forgetGpu(); });
}

int GpuResourceRegistry::contextRecreated() {
    contextLost();
    int failed = 0;
    walk([&failed](GpuResource* resource) {
        if (!resource->rebuildGpu()) ++failed;
    });
    return failed;
}

std::vector<GpuResource*> GpuResourceRegistry::resources() const {
    std::vector<GpuResource*> live;
    live.reserve(resources_.size());
    for (GpuResource* resource : resources_)
        if (resource) live.push_back(resource);
    return live;
}

size_t GpuResourceRegistry::size() const {
    return resources_.size() - std::count(resources_.begin(), resources_.end(), nullptr);
}

}  // namespace stage
