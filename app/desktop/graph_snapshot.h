#pragma once

// A copy of a graph document taken under its mutex, so that drawing it never holds the worker
// back. Copying into the same snapshot again reuses its storage.

#include "graphs/zel_doc.h"

void CopyDocument(const CZelDoc& from, CZelDoc& to);
