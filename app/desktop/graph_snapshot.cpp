#include "app/desktop/graph_snapshot.h"

#include <mutex>

void CopyDocument(const CZelDoc& from, CZelDoc& to) {
    std::lock_guard lock(from.m_mutex);
    // Copy assignment keeps the snapshot's array storage where it is large enough.
    static_cast<GraphContents&>(to) = from;
}
