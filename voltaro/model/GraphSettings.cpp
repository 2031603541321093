/*
 * Reads, writes and repairs the graph settings record, and keeps the user's default of it in the
 * settings store. Store and Load walk the same field order. Load skips what older file versions
 * lack and then passes the whole record through ClampToRanges. The default is a version DWORD
 * followed by Store without titles. ApplyDefaultBytes loads it into a copy and assigns only on
 * success. ReadGraphSettingsDefault and WriteGraphSettingsDefault move those bytes between a
 * record and a binary value below the given root.
 */
#include "voltaro/model/GraphSettings.h"

#include "voltaro/model/ArchiveReader.h"
#include "voltaro/model/ArchiveWriter.h"

#include "platform/settings/SettingsStore.h"

#include <algorithm>
#include <cmath>

namespace voltaro {

GraphSettings::GraphSettings() {
    // E and R start hidden; the member initialisers hold every other default.
    m_axes[3].shown = 0;
    m_axes[kAxisR].shown = 0;
}

void GraphSettings::ResetToBuiltInDefaults(bool czechFonts) {
    const std::int32_t cursorKind = m_nCursorKind;
    *this = GraphSettings();
    std::string font(kDefaultFont);
    // With czechFonts both fonts become "Arial CE" instead of "Arial".
    if (czechFonts) {
        font += kCzechFontSuffix;
    }
    m_strTitleFont = font;
    m_strSubtitleFont = font;
    m_nCursorKind = cursorKind;
}

// The field order here is the file format and Load reads the same sequence, subtitle before title.
// m_bXSeconds is never written.
void GraphSettings::Store(ArchiveWriter& ar, bool withTitles) const {
    if (withTitles) {
        ar.writeString(m_strSubtitle);
        ar.writeString(m_strTitle);
    }
    ar.writeString(m_strTitleFont);
    ar.writeString(m_strSubtitleFont);
    ar.writeInt32(m_nTitlesFont);
    ar.writeInt32(m_nLegendFont);
    ar.writeInt32(m_nOverallFont);
    ar.writeInt32(m_bHorzGrid);
    ar.writeInt32(m_bVertGrid);
    ar.writeInt32(m_bLegend);
    ar.writeInt32(m_bOverlapAxes);
    ar.writeInt32(m_nCursorKind);
    // Every axis, R included, is written as seven values: min, autoMin, max, autoMax, shown, right
    // and reference.
    for (const GraphAxis& axis : m_axes) {
        ar.writeDouble(axis.min);
        ar.writeInt32(axis.autoMin);
        ar.writeDouble(axis.max);
        ar.writeInt32(axis.autoMax);
        ar.writeInt32(axis.shown);
        ar.writeInt32(axis.right);
        ar.writeInt32(axis.reference);
    }
}

void GraphSettings::Load(ArchiveReader& ar, int version, bool withTitles) {
    if (withTitles) {
        m_strSubtitle = ar.readString();
        m_strTitle = ar.readString();
    }
    m_strTitleFont = ar.readString();
    m_strSubtitleFont = ar.readString();
    // Files of versions 1 and 2 lack the titles font size, so m_nTitlesFont keeps its previous
    // value.
    if (version > 2) {
        m_nTitlesFont = ar.readInt32();
    }
    m_nLegendFont = ar.readInt32();
    m_nOverallFont = ar.readInt32();
    m_bHorzGrid = ar.readInt32();
    m_bVertGrid = ar.readInt32();
    m_bLegend = ar.readInt32();
    m_bOverlapAxes = ar.readInt32();
    m_nCursorKind = ar.readInt32();
    // Files before version 5 know no R axis; it keeps what it had.
    const int axes = version >= 5 ? kAxisCount : kAxisCount - 1;
    for (int i = 0; i < axes; ++i) {
        GraphAxis& axis = m_axes[static_cast<std::size_t>(i)];
        axis.min = ar.readDouble();
        axis.autoMin = ar.readInt32();
        axis.max = ar.readDouble();
        axis.autoMax = ar.readInt32();
        axis.shown = ar.readInt32();
        // Version 1 files hold only five values per axis, so right and reference keep what they
        // had.
        if (version > 1) {
            axis.right = ar.readInt32();
            axis.reference = ar.readInt32();
        }
    }
    ClampToRanges();
}

void GraphSettings::ClampToRanges() {
    // A default-constructed axis supplies the fallback limits, 0 for min and 10 for max.
    const GraphAxis builtIn;
    // Any nonzero flag becomes 1, so 7 and -1 both read as 1.
    auto flag = [](std::int32_t& f) { f = f != 0 ? 1 : 0; };
    auto limit = [](double& v, double def) {
        if (!std::isfinite(v))
            v = def;
    };
    flag(m_bHorzGrid);
    flag(m_bVertGrid);
    flag(m_bLegend);
    flag(m_bOverlapAxes);
    flag(m_bXSeconds);
    m_nLegendFont = std::clamp(m_nLegendFont, 0, kFontScaleIndexMax);
    m_nTitlesFont = std::clamp(m_nTitlesFont, 0, kFontScaleIndexMax);
    m_nOverallFont = std::clamp(m_nOverallFont, 0, kOverallFontIndexMax);
    m_nCursorKind = std::clamp(m_nCursorKind, 0, kCursorKindMax);
    for (GraphAxis& axis : m_axes) {
        limit(axis.min, builtIn.min);
        limit(axis.max, builtIn.max);
        flag(axis.autoMin);
        flag(axis.autoMax);
        flag(axis.shown);
        flag(axis.right);
        // reference is an axis index, so it is clamped to 0..4; a stored 9 becomes 4.
        axis.reference = std::clamp(axis.reference, 0, kAxisCount - 1);
    }
}

std::string GraphSettings::DefaultBytes() const {
    ArchiveWriter ar;
    // The version goes first so that ApplyDefaultBytes knows how to read the rest.
    ar.writeDword(kStoredVersion);
    Store(ar, false);
    return ar.bytes();
}

bool GraphSettings::ApplyDefaultBytes(std::string_view bytes) {
    try {
        ArchiveReader ar(bytes);
        const std::uint32_t version = ar.readDword();
        // Zero and any version newer than kStoredVersion are refused before anything is read.
        if (version == 0 || version > static_cast<std::uint32_t>(kStoredVersion)) {
            return false;
        }
        // Loading into a copy means a throw midway leaves *this unchanged, and the fields an older
        // version lacks start from the current values.
        GraphSettings read = *this;
        read.Load(ar, static_cast<int>(version), false);
        *this = std::move(read);
        return true;
    } catch (const ArchiveError&) {
        return false;
    }
}

bool ReadGraphSettingsDefault(const platform::SettingsKey* root, GraphSettings& settings) {
    if (!root) {
        return false;
    }
    const auto key =
        platform::OpenKeyPath(GraphSettings::kDefaultKeyPath, *root, platform::KeyAccess::Read);
    if (!key) {
        return false;
    }
    const char* name = GraphSettings::kDefaultValueName;
    std::size_t size = 0;
    // The first call passes no buffer and only asks for the size; an empty value counts as
    // missing.
    if (!platform::ReadBinary(*key, name, nullptr, 0, &size) || size == 0) {
        return false;
    }
    std::string bytes(size, '\0');
    if (!platform::ReadBinary(*key, name, bytes.data(), bytes.size(), &size)) {
        return false;
    }
    // The buffer is trimmed to the size that the second read reports.
    bytes.resize(size);
    return settings.ApplyDefaultBytes(bytes);
}

bool WriteGraphSettingsDefault(const platform::SettingsKey* root, const GraphSettings& settings) {
    if (!root) {
        return false;
    }
    // Unlike the read, which opens the path read-only, the write creates the key path when it is
    // missing.
    const auto key = platform::CreateKeyPath(GraphSettings::kDefaultKeyPath, *root);
    if (!key) {
        return false;
    }
    const std::string bytes = settings.DefaultBytes();
    return platform::WriteBinary(*key, GraphSettings::kDefaultValueName, bytes.data(),
                                 bytes.size());
}

}  // namespace voltaro
