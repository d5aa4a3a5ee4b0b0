#include "app/desktop/graph_snapshot.h"

#include <mutex>

void CopyDocument(const CZelDoc& from, CZelDoc& to) {
    std::lock_guard lock(from.m_mutex);
    to.m_nKind = from.m_nKind;
    to.m_nCount = from.m_nCount;
    to.m_nShownTime = from.m_nShownTime;
    to.m_nSpectrum = from.m_nSpectrum;
    to.m_nSpatialMultiple = from.m_nSpatialMultiple;
    to.m_nComponent = from.m_nComponent;
    to.m_dFrom = from.m_dFrom;
    to.m_dTo = from.m_dTo;
    to.m_dSpan = from.m_dSpan;
    to.m_szTag = from.m_szTag;
    to.m_szTitle = from.m_szTitle;
    to.m_pSeries.assign(from.m_pSeries.begin(), from.m_pSeries.end());
    to.m_pDensity.assign(from.m_pDensity.begin(), from.m_pDensity.end());
    to.m_pPotential.assign(from.m_pPotential.begin(), from.m_pPotential.end());
}
