#pragma once
// A numbered family of children, such as `slotbt1` to `slotbt20`, made and wired in one loop:
//
//     Family<Button> slotbt{"slotbt", 20, [this](std::string name, int n) -> Button& {
//         return add<Button>(name, ...);
//     }};

#include <algorithm>
#include <string>
#include <vector>

namespace marovelle {

template <class T>
class Family {
public:
    template <class Make>
    Family(const std::string& baseName, int count, Make make) {
        for (int number = 1; number <= count; ++number) {
            members_.push_back(&make(baseName + std::to_string(number), number));
        }
    }

    int size() const { return static_cast<int>(members_.size()); }
    bool has(int number) const { return number >= 1 && number <= size(); }

    // Counted from 1. A number outside the family gives its nearest member.
    T& operator[](int number) const {
        return *members_[static_cast<std::size_t>(std::clamp(number, 1, size()) - 1)];
    }

    auto begin() const { return members_.begin(); }
    auto end() const { return members_.end(); }

private:
    std::vector<T*> members_;
};

}  // namespace marovelle
