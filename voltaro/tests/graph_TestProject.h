#pragma once
// Samples, sessions and blocks made directly in a document, for the tests of the
// chart model, the graph windows and voltaro-cli plot.

#include "voltaro/model/CDataBlock.h"
#include "voltaro/model/CDataModule.h"
#include "voltaro/model/CMainDoc.h"

#include <memory>
#include <utility>
#include <vector>

namespace voltaro::fixtures {

inline DataSample MakeSample(float t, float u, float i = 0.0f, float c = 0.0f) {
    DataSample s;
    s.T = t;
    s.U = u;
    s.I = i;
    s.C = c;
    return s;
}

// A session appended to the document, without notifications.
inline CDataModule* AddTestSession(CMainDoc& doc, const char* name) {
    auto* s = doc.m_sessions.AddTail(std::make_unique<CDataModule>(&doc));
    s->m_strName = name;
    return s;
}

// A block appended to the session with its samples and stored selection.
inline CDataBlock* AddTestBlock(CDataModule* session, const char* name,
                                std::vector<DataSample> samples, bool selected = true) {
    auto owned = std::make_unique<CDataBlock>();
    CDataBlock* b = owned.get();
    b->m_strName = name;
    b->m_samples = std::move(samples);
    b->m_bSelected = selected;
    session->AddBlock(std::move(owned));
    return b;
}

}  // namespace voltaro::fixtures
