// A token that callbacks hold weakly so they do nothing once their owner is gone.
#pragma once

#include <memory>

namespace corvane {

class Liveness {
  public:
    using Weak = std::weak_ptr<const int>;
    Weak weak() const { return token_; }

  private:
    std::shared_ptr<const int> token_ = std::make_shared<const int>(0);
};

}  // namespace corvane
