// A field that tells its observers every time it is assigned, equal value or not, so a view redraws
// after each change the model makes. Plain C++: the views subscribe with a callback.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

namespace corvane {

template <class T>
class Published {
  public:
    using ObserverId = std::uint64_t;

    Published() = default;
    explicit Published(T value) : value_(std::move(value)) {}
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    const T& get() const { return value_; }
    operator const T&() const { return value_; }

    void set(T value) {
        value_ = std::move(value);
        // A copy, so an observer may remove itself (or another) while being told.
        auto observers = observers_;
        for (auto& [id, observer] : observers) observer(value_);
    }
    Published& operator=(T value) {
        set(std::move(value));
        return *this;
    }

    ObserverId observe(std::function<void(const T&)> observer) {
        observers_.emplace(++lastId_, std::move(observer));
        return lastId_;
    }
    void removeObserver(ObserverId id) { observers_.erase(id); }

  private:
    T value_{};
    std::map<ObserverId, std::function<void(const T&)>> observers_;
    ObserverId lastId_ = 0;
};

}  // namespace corvane
