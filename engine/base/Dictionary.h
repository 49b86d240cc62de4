#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace stage {

// String-keyed container that retains its values and lists keys in insertion
// order (replacing a value keeps the key's place). GL thread only.
class Dictionary : public Ref {
  public:
    static Dictionary* create();
    ~Dictionary() override;

    size_t count() const { return keys_.size(); }
    Ref* objectForKey(const std::string& key) const;  // null when absent
    template <typename T>
    T* get(const std::string& key) const {
        return static_cast<T*>(objectForKey(key));
    }
    void setObject(Ref* object, const std::string& key);
    void removeObjectForKey(const std::string& key);
    void removeAllObjects();
    const std::vector<std::string>& allKeys() const { return keys_; }

  private:
    std::vector<std::string> keys_;
    std::unordered_map<std::string, Ref*> values_;
};

}  // namespace stage
