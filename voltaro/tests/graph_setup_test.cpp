// The graph settings record behind the Graph Setup dialog: the right-hand axis
// reference lists, values from files and the store brought into range, and the
// user's stored default (older versions, reset of the document).
#include "platform/settings/SettingsStore.h"
#include "voltaro/graph/GraphSetupReferences.h"
#include "voltaro/model/ArchiveReader.h"
#include "voltaro/model/ArchiveWriter.h"
#include "voltaro/model/CMainDoc.h"
#include "voltaro/model/GraphSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace voltaro;

// One quantity per line: "I> U* C E R" is I on the right with U, C, E, R offered
// and U selected; "U-" marks a "Right Axis" check that cannot be clicked, "<"
// a left-hand quantity.
std::string describe(const ReferenceChoices& choices) {
    std::string out;
    for (int i = 0; i < kReferenceQuantities; ++i) {
        const ReferenceChoice& c = choices[static_cast<std::size_t>(i)];
        out += ReferenceQuantityName(i);
        // ">" or "<" follows the quantity's name; for a right-hand quantity the entries after it
        // are the list it can be drawn against.
        out += c.right ? ">" : "<";
        // The "-" goes right after the direction mark, so "U<-" reads as left-hand with a check
        // that cannot be clicked.
        if (!c.rightEnabled)
            out += "-";
        // Entries are written in the order offered holds them, so the expected strings also fix
        // that order.
        for (int q : c.offered) {
            out += " ";
            out += ReferenceQuantityName(q);
            // The "*" appears only when the selected quantity is among the offered entries; a
            // selection outside the list shows no mark.
            if (q == c.selected)
                out += "*";
        }
        out += "\n";
    }
    return out;
}

// The dialog's reactions, on plain data.
struct Step {
    enum Kind { ClickRight, Select } kind;
    int quantity;
    int choice = -1;  // Select: the quantity picked in the list
};

// Applies one user action and then recomputes every list, as the dialog does after each click. A
// failed ASSERT returns only from play, so the rest of the case's steps still run after the
// failure is recorded.
void play(ReferenceChoices& choices, const Step& step) {
    ReferenceChoice& c = choices[static_cast<std::size_t>(step.quantity)];
    if (step.kind == Step::ClickRight) {
        // Clicking a check that the lists disabled is an error in the case itself, not a state
        // worth testing.
        ASSERT_TRUE(c.rightEnabled) << "clicked a disabled check";
        c.right = !c.right;
    } else {
        // A pick is allowed only from the entries currently offered to that quantity.
        ASSERT_NE(std::find(c.offered.begin(), c.offered.end(), step.choice), c.offered.end())
            << "picked an entry that is not offered";
        c.selected = step.choice;
    }
    // Recomputing after every step lets each case rely on the effects of its earlier steps, such
    // as an earlier right-hand quantity keeping U.
    RecomputeReferenceLists(choices);
}

// Quantity indices as the cases use them; they must agree with ReferenceQuantityName, since the
// expected strings spell quantities through it.
constexpr int U = 0, I = 1, C = 2, E = 3, R = 4;

TEST(GraphSetupReferences, ListsFollowTheRightHandChecksAndTheChoices) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        const char* expected;
    };
    const Case cases[] = {
        {"all on the left: everything offered, nothing chosen",
         {},
         "U< I C E R\nI< U C E R\nC< U I E R\nE< U I C R\nR< U I C E\n"},
        {"I to the right: it is drawn against U, which can no longer move right",
         {{Step::ClickRight, I}},
         "U<- C E R\nI> U* C E R\nC< E R\nE< C R\nR< C E\n"},
        // C had U; the earlier I takes it, and C has to choose again.
        {"I to the right with C already there: C is not offered to I",
         {{Step::ClickRight, C}, {Step::ClickRight, I}},
         "U<- E R\nI> U* E R\nC> E R\nE< R\nR< E\n"},
        {"I and C to the right: only I gets U, C is offered what is left",
         {{Step::ClickRight, I}, {Step::ClickRight, C}},
         "U<- E R\nI> U* E R\nC> E* R\nE<- R\nR<-\n"},
        {"choosing E for I gives U back",
         {{Step::ClickRight, I}, {Step::Select, I, E}},
         "U< C E R\nI> U C E* R\nC< U R\nE<- U C R\nR< U C\n"},
        {"taking I back from the right drops its reference",
         {{Step::ClickRight, I}, {Step::ClickRight, I}},
         "U< I C E R\nI< U C E R\nC< U I E R\nE< U I C R\nR< U I C E\n"},
        {"R against E, then I to the right: I takes U, R keeps E",
         {{Step::ClickRight, R}, {Step::Select, R, E}, {Step::ClickRight, I}},
         "U<- C E\nI> U* C E\nC< E\nE<- C\nR> C E*\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Value-initialised arrays put every quantity on the left with every stored reference 0;
        // left-hand quantities show no selection, so this is the dialog with nothing chosen.
        ReferenceChoices choices = InitialReferenceLists({}, {});
        for (const Step& step : c.steps)
            play(choices, step);
        EXPECT_EQ(describe(choices), c.expected);
    }
}

TEST(GraphSetupReferences, StoredReferencesAsTheDialogOpens) {
    struct Case {
        const char* what;
        // Right-hand flags by quantity index U, I, C, E, R.
        std::array<bool, 5> right;
        // Stored reference per quantity; in the expected strings, entries of left-hand quantities
        // never show a selection.
        std::array<int, 5> reference;
        const char* expected;
    };
    const Case cases[] = {
        {"I against C",
         {false, true, false, false, false},
         {0, C, 0, 0, 0},
         "U< C E R\nI> U C* E R\nC<- U E R\nE< U R\nR< U E\n"},
        {"a reference to itself serves nothing",
         {false, true, false, false, false},
         {0, I, 0, 0, 0},
         "U< C E R\nI> U C E R\nC< U E R\nE< U C R\nR< U C E\n"},
        {"a reference to a right-hand quantity neither",
         {false, true, true, false, false},
         {0, C, U, 0, 0},
         "U<- E R\nI> U E R\nC> U* E R\nE< R\nR< E\n"},
        {"two against the same quantity: the first keeps it",
         {false, true, true, false, false},
         {0, U, U, 0, 0},
         "U<- E R\nI> U* E R\nC> E R\nE< R\nR< E\n"},
        // Nothing can serve: the checks stay clickable so that the user can
        // take a quantity back to the left.
        {"all on the right",
         {true, true, true, true, true},
         {1, 0, 0, 0, 0},
         "U>\nI>\nC>\nE>\nR>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the opening state is checked here, with no steps played.
        EXPECT_EQ(describe(InitialReferenceLists(c.right, c.reference)), c.expected);
    }
}

// ------------------------------------------------------------------ ranges

TEST(GraphSettingsRanges, ValuesReadFromAFileOrTheStoreAreBroughtIntoRange) {
    // Non-finite limits that a file or the store could hold.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        // store puts raw values into a settings record; check states what must survive the round
        // trip.
        std::function<void(GraphSettings&)> store;
        std::function<void(const GraphSettings&)> check;
    };
    // Bounds as the expectations show them: legend and titles fonts 0..13, overall font 0..2,
    // cursor kind 0..3, reference 0..4, and any nonzero flag becomes 1. A NaN or -inf min becomes
    // 0 and an inf max becomes 10, while a large finite 1e300 stays.
    const Case cases[] = {
        {"size indices above their range",
         [](GraphSettings& g) {
             g.m_nLegendFont = 14;
             g.m_nTitlesFont = 1000;
             g.m_nOverallFont = 3;
         },
         [](const GraphSettings& g) {
             EXPECT_EQ(g.m_nLegendFont, 13);
             EXPECT_EQ(g.m_nTitlesFont, 13);
             EXPECT_EQ(g.m_nOverallFont, 2);
         }},
        {"negative indices",
         [](GraphSettings& g) {
             g.m_nLegendFont = -1;
             g.m_nOverallFont = -7;
             g.m_nCursorKind = -2;
             g.m_axes[2].reference = -1;
         },
         [](const GraphSettings& g) {
             EXPECT_EQ(g.m_nLegendFont, 0);
             EXPECT_EQ(g.m_nOverallFont, 0);
             EXPECT_EQ(g.m_nCursorKind, 0);
             EXPECT_EQ(g.m_axes[2].reference, 0);
         }},
        {"cursor kind and reference above their range",
         [](GraphSettings& g) {
             g.m_nCursorKind = 4;
             g.m_axes[1].reference = 9;
         },
         [](const GraphSettings& g) {
             EXPECT_EQ(g.m_nCursorKind, 3);
             EXPECT_EQ(g.m_axes[1].reference, 4);
         }},
        {"flags other than 0 and 1",
         [](GraphSettings& g) {
             g.m_bLegend = 2;
             g.m_bOverlapAxes = -1;
             g.m_axes[0].autoMin = 7;
             g.m_axes[3].right = 0x100;
         },
         [](const GraphSettings& g) {
             EXPECT_EQ(g.m_bLegend, 1);
             EXPECT_EQ(g.m_bOverlapAxes, 1);
             EXPECT_EQ(g.m_axes[0].autoMin, 1);
             EXPECT_EQ(g.m_axes[3].right, 1);
         }},
        {"limits that are not numbers",
         [=](GraphSettings& g) {
             g.m_axes[0].min = nan;
             g.m_axes[0].max = inf;
             g.m_axes[4].min = -inf;
             g.m_axes[4].max = 1e300;
         },
         [](const GraphSettings& g) {
             EXPECT_EQ(g.m_axes[0].min, 0.0);
             EXPECT_EQ(g.m_axes[0].max, 10.0);
             EXPECT_EQ(g.m_axes[4].min, 0.0);
             EXPECT_EQ(g.m_axes[4].max, 1e300);
         }},
        {"values in range stay",
         [](GraphSettings& g) {
             g.m_nLegendFont = 13;
             g.m_nTitlesFont = 0;
             g.m_nCursorKind = 3;
             g.m_axes[4].reference = 4;
             g.m_axes[2].min = -12.25;
         },
         [](const GraphSettings& g) {
             EXPECT_EQ(g.m_nLegendFont, 13);
             EXPECT_EQ(g.m_nTitlesFont, 0);
             EXPECT_EQ(g.m_nCursorKind, 3);
             EXPECT_EQ(g.m_axes[4].reference, 4);
             EXPECT_EQ(g.m_axes[2].min, -12.25);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GraphSettings stored;
        c.store(stored);

        // A project file.
        ArchiveWriter out;
        // Out-of-range values are written out unchanged here, so Load has to do the clamping.
        stored.Store(out, true);
        const std::string bytes = out.bytes();
        ArchiveReader in(bytes);
        GraphSettings fromFile;
        // Reads back at the current stored version with the same flag that was passed to Store.
        fromFile.Load(in, GraphSettings::kStoredVersion, true);
        c.check(fromFile);

        // The stored default.
        GraphSettings fromStore;
        // A default holding out-of-range values is still accepted: it is clamped, not rejected.
        ASSERT_TRUE(fromStore.ApplyDefaultBytes(stored.DefaultBytes()));
        c.check(fromStore);
    }
}

// ------------------------------------------------------------------ stored default

class GraphDefault : public ::testing::Test {
protected:
    // Points the document at the in-memory root so that it reads its default from the backend of
    // this fixture.
    DocumentServices services() {
        DocumentServices s;
        s.settingsRoot = &root;
        return s;
    }
    void storeDefault(const std::string& bytes) {
        // Writing a built-in default first makes sure the key exists; its value is then
        // overwritten with raw bytes.
        ASSERT_TRUE(WriteGraphSettingsDefault(&root, GraphSettings{}));  // creates the key
        const auto key = platform::OpenKeyPath(GraphSettings::kDefaultKeyPath, root,
                                               platform::KeyAccess::ReadWrite);
        ASSERT_TRUE(key);
        // A raw write can store bytes that DefaultBytes of the current version would never
        // produce, such as an older version or out-of-range values.
        ASSERT_TRUE(platform::WriteBinary(*key, "Default", bytes.data(), bytes.size()));
    }
    // A default as a version-4 program stored it: four axis records.
    static std::string version4Default(const GraphSettings& g) {
        std::string bytes = g.DefaultBytes();
        // The helper assumes byte 0 holds the version number.
        bytes[0] = 4;
        // Dropping the last 36 bytes removes the fifth axis record, so the helper assumes 36 bytes
        // per axis record with the axes at the end.
        bytes.resize(bytes.size() - 36);
        return bytes;
    }

    // Declared before root, so the backend is constructed before the key that refers to it and
    // destroyed after it.
    platform::MemorySettingsBackend backend;
    platform::SettingsKey root = platform::SettingsKey::Root(backend);
};

TEST_F(GraphDefault, WrittenUnderGraphSetupAndReadBack) {
    GraphSettings g;
    g.m_bVertGrid = 0;
    g.m_axes[4] = GraphAxis{-1.5, 0, 2.5, 0, 1, 1, 2};
    g.m_strTitle = "title";
    ASSERT_TRUE(WriteGraphSettingsDefault(&root, g));
    // The expected key path, one level per newline-separated part.
    const auto levels = platform::SplitKeyPath("Software\nTarnwell\nVoltaro\nGraphSetup");
    ASSERT_TRUE(levels);
    const auto value = backend.value(*levels, "Default");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, platform::kTypeBinary);
    // The stored value is exactly the DefaultBytes of the written settings.
    EXPECT_EQ(value->data, g.DefaultBytes());

    GraphSettings read;
    // Set before reading to show that reading the default leaves the title as it was.
    read.m_strTitle = "mine";
    ASSERT_TRUE(ReadGraphSettingsDefault(&root, read));
    EXPECT_EQ(read.m_bVertGrid, 0);
    EXPECT_EQ(read.m_axes[4], g.m_axes[4]);
    EXPECT_EQ(read.m_strTitle, "mine") << "titles are never part of the default";

    GraphSettings untouched;
    // With no root, reading and writing both fail and the target settings stay built-in.
    EXPECT_FALSE(ReadGraphSettingsDefault(nullptr, untouched));
    EXPECT_FALSE(WriteGraphSettingsDefault(nullptr, g));
    EXPECT_EQ(untouched, GraphSettings{});
}

TEST_F(GraphDefault, VersionFourDefaultKeepsTheBuiltInRAxis) {
    GraphSettings g;
    g.m_bLegend = 0;
    g.m_axes[0] = GraphAxis{1.0, 0, 2.0, 0, 1, 0, 0};
    g.m_axes[4] = GraphAxis{5.0, 0, 6.0, 0, 1, 1, 0};  // not in a version-4 default
    storeDefault(version4Default(g));

    // Constructing the document reads the stored default.
    CMainDoc doc(true, services());
    EXPECT_EQ(doc.m_graphSettings.m_bLegend, 0);
    EXPECT_EQ(doc.m_graphSettings.m_axes[0], g.m_axes[0]);
    // The version-4 bytes carry no fifth axis, so R keeps its built-in values rather than the ones
    // g held.
    EXPECT_EQ(doc.m_graphSettings.m_axes[4], GraphSettings{}.m_axes[4]);

    // Emptying the document starts from the built-in R again.
    doc.m_graphSettings.m_axes[4].shown = 1;
    doc.m_graphSettings.m_axes[4].max = 99.0;
    // Resetting the document applies the stored default again; R goes back to built-in while axis
    // 0 comes from the default.
    doc.DeleteContents();
    EXPECT_EQ(doc.m_graphSettings.m_axes[4], GraphSettings{}.m_axes[4]);
    EXPECT_EQ(doc.m_graphSettings.m_axes[0], g.m_axes[0]);
}

TEST_F(GraphDefault, OutOfRangeDefaultIsClampedWhenTheDocumentTakesIt) {
    GraphSettings g;
    g.m_nOverallFont = 9;
    g.m_nLegendFont = -4;
    g.m_axes[1].reference = 5;
    storeDefault(g.DefaultBytes());
    CMainDoc doc(true, services());
    // 9 clamps to 2, -4 to 0 and 5 to 4: the same bounds the range test uses, applied when the
    // document takes the default.
    EXPECT_EQ(doc.m_graphSettings.m_nOverallFont, 2);
    EXPECT_EQ(doc.m_graphSettings.m_nLegendFont, 0);
    EXPECT_EQ(doc.m_graphSettings.m_axes[1].reference, 4);
}

}  // namespace
