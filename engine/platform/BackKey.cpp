/*
 * Keeps a stack of back handlers, at most one per owner, whose last entry answers a press.
 */
#include "engine/platform/BackKey.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace stage {

namespace {

struct Entry {
    const void* owner;
    std::function<void()> handler;
};

std::vector<Entry>& handlers() {
    static std::vector<Entry> entries;
    return entries;
}

}  // namespace

void BackKey::push(const void* owner, std::function<void()> handler) {
    // Removing first moves a returning owner to the top: pushes by A, B and A again leave B, A.
    remove(owner);
    handlers().push_back({owner, std::move(handler)});
}

void BackKey::remove(const void* owner) {
    auto& entries = handlers();
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [owner](const Entry& e) { return e.owner == owner; }),
                  entries.end());
}

bool BackKey::press() {
    auto& entries = handlers();
    if (entries.empty()) return false;
    // A copy: the handler may push or remove handlers (a dialog closing, a scene leaving).
    std::function<void()> handler = entries.back().handler;
    // An empty handler is skipped, yet the press still counts as delivered.
    if (handler) handler();
    return true;
}

}  // namespace stage
