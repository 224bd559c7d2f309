/*
 * Shortens a title to a pixel width, reusing a single "…" that is already in the title as the
 * place to cut. Any other title goes to Qt's own elision. A binary search finds how many
 * characters can be kept around the mark while the result still fits.
 */
#include "viewkit/title_cut.h"

#include <algorithm>

namespace corvane {

QString cutTitleToRoom(const QString& title, int room, const QFontMetrics& metrics,
                       Qt::TextElideMode elsewhere) {
    const QChar mark(0x2026);
    const qsizetype at = title.indexOf(mark);
    // Qt elides in three cases: when the title has no mark, when it has two or more, or when it
    // already fits. Only a title with exactly one mark that is too wide is cut at that mark.
    if (at < 0 || title.indexOf(mark, at + 1) >= 0 || metrics.horizontalAdvance(title) <= room)
        return metrics.elidedText(title, elsewhere, room);
    // The model's cut: shortened again there, so the title keeps one gap, not two.
    const QString head = title.left(at);
    const QString tail = title.mid(at + 1);
    const auto candidate = [&](qsizetype kept) {
        // Head gets half the kept count rounded up, tail the rest, then head takes back what a
        // short tail cannot use: head 10, tail 1, kept 4 gives 2, then 1, then head 3.
        qsizetype fromHead = std::min(head.size(), (kept + 1) / 2);
        const qsizetype fromTail = std::min(tail.size(), kept - fromHead);
        fromHead = std::min(head.size(), kept - fromTail);
        QString start = head.left(fromHead);
        // Keeping half of a surrogate pair would leave a broken character, so the candidate may
        // hold one character fewer than `kept`.
        if (!start.isEmpty() && start.back().isHighSurrogate()) start.chop(1);
        QString end = tail.right(fromTail);
        if (!end.isEmpty() && end.front().isLowSurrogate()) end.remove(0, 1);
        return start + mark + end;
    };
    qsizetype low = 0;
    qsizetype high = head.size() + tail.size();
    while (low < high) {
        // Rounding the midpoint up makes `low = kept` always advance, so the loop ends. The search
        // assumes the width never shrinks as more characters are kept.
        const qsizetype kept = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(candidate(kept)) <= room)
            low = kept;
        else
            high = kept - 1;
    }
    // When zero characters are kept the candidate is the bare mark; if even that is wider than
    // `room`, the result is empty.
    return low == 0 && metrics.horizontalAdvance(QString(mark)) > room ? QString() : candidate(low);
}

}  // namespace corvane
