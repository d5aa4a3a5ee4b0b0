// The view's snapshot of a document and a document's start values cover every field.

#include "app/desktop/graph_snapshot.h"

#include <gtest/gtest.h>

namespace {

// Every field away from its start value.
void FillEveryField(GraphContents& c) {
    // A field added to GraphContents needs a value here that differs from its default; otherwise
    // both tests would pass even if it were neither copied nor reset.
    c.m_nKind = GraphKind::Spectrum;
    c.m_nCount = 7;
    c.m_nShownTime = 1234;
    c.m_nSpectrum = 2;
    c.m_nSpatialMultiple = 5;
    c.m_nComponent = 1;
    c.m_dFrom = 0.01;
    c.m_dTo = 0.2;
    c.m_dSpan = 10;
    c.m_szTag = "j";
    c.m_szTitle = "spectrum";
    c.m_pSeries = {0, 1, 2};
    c.m_pDensity = {3, 4};
    c.m_pPotential = {5};
}

TEST(GraphSnapshot, CopiesEveryFieldAndReusesItsStorage) {
    CZelDoc doc;
    FillEveryField(doc);
    CZelDoc snapshot;
    // Room for 100 values is more than the three copied in, so the unchanged data pointer shows
    // that the copy did not reallocate.
    snapshot.m_pSeries.assign(100, 9.0);
    const double* storage = snapshot.m_pSeries.data();
    CopyDocument(doc, snapshot);
    EXPECT_TRUE(static_cast<const GraphContents&>(snapshot) == doc);
    EXPECT_EQ(snapshot.m_pSeries.data(), storage);
}

TEST(GraphSnapshot, StartValuesRestoreEveryFieldAndReleaseTheArrays) {
    CZelDoc doc;
    FillEveryField(doc);
    SetStartValues(doc);
    EXPECT_TRUE(static_cast<const GraphContents&>(doc) == GraphContents{});
    // Equality only shows that the arrays are empty; zero capacity shows that their memory was
    // given back.
    EXPECT_EQ(doc.m_pSeries.capacity(), 0U);
    EXPECT_EQ(doc.m_pDensity.capacity(), 0U);
    EXPECT_EQ(doc.m_pPotential.capacity(), 0U);
    EXPECT_EQ(doc.m_szTitle, "TITLE");
}

}  // namespace
