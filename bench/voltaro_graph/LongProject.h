#pragma once
// The long project of the graph benchmarks: one session of 10 selected blocks of
// 100,000 samples each (U, I and C shown by default: 3 million points).

#include "voltaro/model/CDataBlock.h"
#include "voltaro/model/CDataModule.h"
#include "voltaro/model/CMainDoc.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace voltaro::bench {

inline constexpr int kBlocks = 10;
inline constexpr int kSamples = 100'000;

// A charge-like run per block: rising voltage with noise, steady current.
inline std::unique_ptr<CMainDoc> makeLongProject() {
    auto doc = std::make_unique<CMainDoc>(true);
    CDataModule* session = doc->m_sessions.AddTail(std::make_unique<CDataModule>(doc.get()));
    std::uint32_t noise = 12345u;
    for (int j = 0; j < kBlocks; ++j) {
        auto owned = std::make_unique<CDataBlock>();
        auto* b = owned.get();
        b->m_strName = "block " + std::to_string(j);
        b->m_bSelected = true;
        b->m_samples.reserve(kSamples + 100'000);
        DataSample s;
        for (int k = 0; k < kSamples; ++k) {
            noise = noise * 1664525u + 1013904223u;
            const float r = static_cast<float>(noise >> 8) / static_cast<float>(1u << 24) - 0.5f;
            s.T = static_cast<float>(k) * (1.0f + 0.1f * static_cast<float>(j));
            s.U = 11.0f + 2.0f * static_cast<float>(k) / kSamples + 0.02f * r;
            s.I = 2.0f + 0.1f * std::sin(static_cast<float>(k) / 500.0f);
            s.C = static_cast<float>(k) * 0.0005f;
            b->m_samples.push_back(s);
        }
        session->AddBlock(std::move(owned));
    }
    return doc;
}

// Made once per benchmark program.
inline CMainDoc& project() {
    static std::unique_ptr<CMainDoc> doc = makeLongProject();
    return *doc;
}

}  // namespace voltaro::bench
