/*
 * Stores panel rows as a sequence of pieces, each a range of a shared, immutable row vector, so
 * that copies, slices and single-row replacements share rows instead of copying them. addPiece is
 * the one place pieces enter: it drops empty ranges, merges adjacent ranges of one store and keeps
 * the count. slice, append and replacing build new lists from existing pieces. changingEach
 * consumes a list, editing stores that only this list holds and copying the rest.
 */
#include "custommenu/custom_menu_node_list.h"

#include <algorithm>
#include <cassert>

namespace corvane {

CustomMenuNodeList::CustomMenuNodeList(std::vector<CustomMenuNode> nodes) {
    const std::size_t count = nodes.size();
    // An empty vector makes no piece, so an empty list has no pieces and begin equals end.
    if (count == 0) return;
    // Made mutable, held as const: changingEach may change the rows of a store no other list shows.
    std::shared_ptr<const std::vector<CustomMenuNode>> store =
        std::make_shared<std::vector<CustomMenuNode>>(std::move(nodes));
    addPiece({std::move(store), 0, count});
}

void CustomMenuNodeList::addPiece(Piece piece) {
    // Empty pieces never enter, so every piece holds at least one row; the iterator's advance
    // depends on this.
    if (piece.size() == 0) return;
    size_ += piece.size();
    // A piece that goes on where the last one ends in the same store joins it.
    if (!pieces_.empty() && pieces_.back().store == piece.store && pieces_.back().end == piece.begin) {
        pieces_.back().end = piece.end;
    } else {
        pieces_.push_back(std::move(piece));
    }
}

const CustomMenuNode& CustomMenuNodeList::operator[](std::size_t index) const {
    // Lookup walks the pieces, so its cost grows with the number of pieces.
    assert(index < size_);
    for (const Piece& piece : pieces_) {
        if (index < piece.size()) return (*piece.store)[piece.begin + index];
        index -= piece.size();
    }
    return (*pieces_.back().store)[pieces_.back().end - 1];
}

void CustomMenuNodeList::append(const CustomMenuNodeList& other) {
    for (const Piece& piece : other.pieces_) addPiece(piece);
}

CustomMenuNodeList CustomMenuNodeList::slice(std::size_t from, std::size_t count) const {
    CustomMenuNodeList out;
    for (const Piece& piece : pieces_) {
        if (count == 0) break;
        // Example: with pieces of 3 and 5 rows, slice(4, 2) skips the first piece (from becomes 1)
        // and takes rows begin+1 to begin+3 of the second.
        if (from >= piece.size()) {
            from -= piece.size();
            continue;
        }
        const std::size_t taken = std::min(count, piece.size() - from);
        out.addPiece({piece.store, piece.begin + from, piece.begin + from + taken});
        count -= taken;
        from = 0;
    }
    return out;
}

CustomMenuNodeList CustomMenuNodeList::replacing(std::size_t index, CustomMenuNode node) const {
    // An index past the end returns the list unchanged.
    if (index >= size_) return *this;
    CustomMenuNodeList out = slice(0, index);
    // The new row gets a one-row store of its own, and the rows around it keep sharing theirs.
    out.append(CustomMenuNodeList(std::vector<CustomMenuNode>{std::move(node)}));
    out.append(slice(index + 1, size_ - index - 1));
    return out;
}

CustomMenuNodeList CustomMenuNodeList::changingEach(
    const std::function<void(CustomMenuNode&, std::size_t)>& change) && {
    // A store is this list's own when every holder of it is a piece of this list.
    std::vector<bool> own;
    for (const Piece& piece : pieces_) {
        // Example: a store held by two pieces of this list and by one other list has use_count 3
        // but only 2 holders, so its rows are copied.
        const auto holders = std::count_if(pieces_.begin(), pieces_.end(),
                                           [&](const Piece& other) { return other.store == piece.store; });
        own.push_back(piece.store.use_count() == holders);
    }
    CustomMenuNodeList out;
    std::size_t index = 0;
    for (std::size_t p = 0; p < pieces_.size(); ++p) {
        const Piece& piece = pieces_[p];
        if (own[p]) {
            // No other list shows the store: it was made as a mutable vector, and is changed in place.
            auto& rows = const_cast<std::vector<CustomMenuNode>&>(*piece.store);
            // index counts rows across the whole list, in order, over every piece.
            for (std::size_t i = piece.begin; i < piece.end; ++i) change(rows[i], index++);
            // The same range is kept, now showing the rows that were changed in place.
            out.addPiece(piece);
        } else {
            std::vector<CustomMenuNode> rows(piece.store->begin() + static_cast<std::ptrdiff_t>(piece.begin),
                                             piece.store->begin() + static_cast<std::ptrdiff_t>(piece.end));
            for (auto& row : rows) change(row, index++);
            // Copied rows become a new store of their own, leaving the shared one untouched.
            out.append(CustomMenuNodeList(std::move(rows)));
        }
    }
    // The consumed list is left empty, releasing its holds on every store.
    pieces_.clear();
    size_ = 0;
    return out;
}

bool CustomMenuNodeList::sharesRowsWith(const CustomMenuNodeList& other) const {
    // Both lists must have the same piece layout, so equal rows split into pieces differently
    // still give false.
    if (size_ != other.size_ || pieces_.size() != other.pieces_.size()) return false;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        const Piece& a = pieces_[i];
        const Piece& b = other.pieces_[i];
        if (a.store != b.store || a.begin != b.begin || a.end != b.end) return false;
    }
    return true;
}

std::vector<CustomMenuNode> CustomMenuNodeList::toVector() const {
    std::vector<CustomMenuNode> out;
    out.reserve(size_);
    for (const Piece& piece : pieces_)
        out.insert(out.end(), piece.store->begin() + static_cast<std::ptrdiff_t>(piece.begin),
                   piece.store->begin() + static_cast<std::ptrdiff_t>(piece.end));
    return out;
}

}  // namespace corvane
