// The custom panel's list of rows as every holder shares it: the controller's cache, each opening's views
// and a reload hold the same immutable rows, so that an opening never copies a library of tens of
// thousands of snippet groups. The list is made of shared pieces; a list with one row changed shares every
// other row with the list it came from.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

#include "custommenu/custom_menu_node.h"

namespace corvane {

class CustomMenuNodeList {
  public:
    // A run of rows of one shared store: several lists, and several pieces of one list, may show parts
    // of the same store.
    struct Piece {
        std::shared_ptr<const std::vector<CustomMenuNode>> store;
        std::size_t begin = 0;
        std::size_t end = 0;
        std::size_t size() const { return end - begin; }
    };

    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = CustomMenuNode;
        using difference_type = std::ptrdiff_t;
        using pointer = const CustomMenuNode*;
        using reference = const CustomMenuNode&;

        const_iterator() = default;
        reference operator*() const { return (*(*pieces_)[piece_].store)[at_]; }
        pointer operator->() const { return &**this; }
        const_iterator& operator++() {
            if (++at_ == (*pieces_)[piece_].end) {
                ++piece_;
                at_ = piece_ < pieces_->size() ? (*pieces_)[piece_].begin : 0;
            }
            return *this;
        }
        const_iterator operator++(int) {
            auto was = *this;
            ++*this;
            return was;
        }
        bool operator==(const const_iterator& other) const {
            return piece_ == other.piece_ && at_ == other.at_;
        }

      private:
        friend class CustomMenuNodeList;
        const_iterator(const std::vector<Piece>* pieces, std::size_t piece, std::size_t at)
            : pieces_(pieces), piece_(piece), at_(at) {}
        const std::vector<Piece>* pieces_ = nullptr;
        std::size_t piece_ = 0;
        std::size_t at_ = 0;
    };
    using value_type = CustomMenuNode;
    using iterator = const_iterator;

    CustomMenuNodeList() = default;
    // The rows become the list's own store: nothing is copied from an rvalue.
    CustomMenuNodeList(std::vector<CustomMenuNode> nodes);  // NOLINT: a vector of rows stands for its list
    CustomMenuNodeList(std::initializer_list<CustomMenuNode> nodes)
        : CustomMenuNodeList(std::vector<CustomMenuNode>(nodes)) {}

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const CustomMenuNode& operator[](std::size_t index) const;
    const CustomMenuNode& front() const { return (*this)[0]; }
    const CustomMenuNode& back() const { return (*this)[size_ - 1]; }
    const_iterator begin() const {
        return pieces_.empty() ? end() : const_iterator(&pieces_, 0, pieces_.front().begin);
    }
    const_iterator end() const { return const_iterator(&pieces_, pieces_.size(), 0); }
    const std::vector<Piece>& pieces() const { return pieces_; }

    // The rows of `other` after these, shared.
    void append(const CustomMenuNodeList& other);
    // `count` rows from `from`, sharing the stores they lie in.
    CustomMenuNodeList slice(std::size_t from, std::size_t count) const;
    // This list with `node` in place of the row at `index`: every other row is shared, none copied.
    CustomMenuNodeList replacing(std::size_t index, CustomMenuNode node) const;
    // This list with `change` run on each row (and its index in the list). Rows of a store that no other
    // list shows are changed where they are; the rows of a shared store are copied first, as the lists
    // that show it must not see the change.
    CustomMenuNodeList changingEach(const std::function<void(CustomMenuNode&, std::size_t)>& change) &&;
    // Whether both lists show the same rows of the same stores: the same rows, whatever they hold.
    bool sharesRowsWith(const CustomMenuNodeList& other) const;
    // A copy of every row.
    std::vector<CustomMenuNode> toVector() const;

  private:
    void addPiece(Piece piece);

    std::vector<Piece> pieces_;
    std::size_t size_ = 0;
};

}  // namespace corvane
