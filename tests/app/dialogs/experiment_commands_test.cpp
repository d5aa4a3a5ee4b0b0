// The wavepacket, interaction and resolution commands with their dialogs filled by keyboard.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include "dialogs_harness.h"
#include "graphs/graph_kind.h"
#include "model/units.h"
#include "setup/bias_resolution_defaults.h"
#include "setup/interaction_setup.h"
#include "setup/square_structure.h"
#include "setup/wavepacket_setup.h"

namespace {

// 1 Barrier with both pages confirmed: the structure and its "Entire Structure" graph.
void layOutOneBarrier(DialogsHarness& h) {
    // The steps are queued before the command because its dialogs are modal: the call returns only
    // after the driver's timer has answered them.
    h.keys.ok(2);
    BuildSquareStructure(h.setup, StructureKind::Barrier, 5);
    ASSERT_EQ(h.project.regionCount, 5);
    // Captions recorded while laying out the structure are dropped, so a test compares only the
    // windows of its own command.
    h.keys.captions.clear();
}

// A missing field yields a text that no field shows, so the comparison fails with a readable
// message instead of dereferencing null.
QString fieldText(QWidget& window, const QString& name) {
    auto* edit = window.findChild<QLineEdit*>(name);
    return edit != nullptr ? edit->text() : QStringLiteral("(no field)");
}

}  // namespace

TEST(ExperimentDialogs, TravelingPacketWithABackwardSweepIsRestoredWithItsMessage) {
    DialogsHarness h;
    layOutOneBarrier(h);
    // The layout's sweep limits are read before the command, as the expected values after the
    // refusal.
    const double start = h.project.e1EStart;
    const double stop = h.project.e1EStop;
    h.keys
        .then([](QWidget& w) {
            EXPECT_EQ(fieldText(w, QStringLiteral("center")), QStringLiteral("7000"));
            // The sweep is made backward by its limits: from 0.1 with a positive step of 0.01 it
            // can never arrive at 0.05.
            typeInto(w, QStringLiteral("start"), QStringLiteral("0.1"));
            typeInto(w, QStringLiteral("step"), QStringLiteral("0.01"));
            typeInto(w, QStringLiteral("stop"), QStringLiteral("0.05"));
            pressMnemonic(w, QStringLiteral("left"));
            pressEnter(w);
        })
        .ok();  // the message
    SetTravelingPacket(h.setup);
    EXPECT_EQ(h.keys.captions,
              (std::vector<std::string>{"Traveling Wavepacket Properties:", "Zelmora"}));
    EXPECT_EQ(h.keys.messages,
              (std::vector<std::string>{"Please set the Wavepacket settings again"}));
    // Both limits go back to the values from before the dialog, so neither 0.1 nor 0.05 stays in
    // the project.
    EXPECT_EQ(h.project.e1EStart, start);
    EXPECT_EQ(h.project.e1EStop, stop);
    EXPECT_EQ(h.project.e1Dir, 1);  // the direction keeps its new value
}

TEST(ExperimentDialogs, PhononWithTheGlobalStrengthFillsTheInnerRegions) {
    DialogsHarness h;
    layOutOneBarrier(h);
    h.keys
        .then([](QWidget& w) {
            // The strength is typed after this choice; pressMnemonic returns once the button is
            // checked, or fails the test after two seconds.
            pressMnemonic(w, QStringLiteral("globalValue"));
            // Out of range first: the dialog stays open with its prompt.
            typeInto(w, QStringLiteral("globalStrength"), QStringLiteral("2e30"));
            // 2e30 is above the limit of 1e30, so this Enter must not close the dialog. The same
            // step goes on to correct the value, since the driver gives a window only one step.
            pressEnter(w);
            ASSERT_TRUE(w.isVisible());
            auto* prompt = w.findChild<QLabel*>(QStringLiteral("globalStrengthPrompt"));
            ASSERT_NE(prompt, nullptr);
            EXPECT_TRUE(prompt->isVisible());
            EXPECT_EQ(prompt->text(),
                      QStringLiteral("Please enter a number between 0 and 1e+030."));
            typeInto(w, QStringLiteral("globalStrength"), QStringLiteral("0.2"));
            pressEnter(w);
        })
        .then([](QWidget& w) {
            EXPECT_EQ(w.windowTitle(), QStringLiteral("Interaction Strength:"));
            // Row 3 is the barrier among the five regions. The strength typed in the first dialog
            // is already filled in, with a step of 0 because nothing varies.
            EXPECT_EQ(fieldText(w, QStringLiteral("start3")), QStringLiteral("0.2"));
            EXPECT_EQ(fieldText(w, QStringLiteral("step3")), QStringLiteral("0"));
            pressEnter(w);
        })
        .ok();
    SetPhononInteraction(h.setup);
    // Message box texts are recorded as windows are answered, so an empty list also shows that the
    // last window confirmed was not a message box.
    EXPECT_TRUE(h.keys.messages.empty());
    const RegionStrength& barrier = h.project.strengths[3];
    EXPECT_EQ(barrier.start, 0.2);
    // The page showed step 0, but the flat row from 0.2 to 0.2 is stored with step 1.
    EXPECT_EQ(barrier.step, 1);
    EXPECT_EQ(barrier.stop, 0.2);
    EXPECT_EQ(h.project.defaults.wellStrength, 0.2);
    EXPECT_EQ(h.project.interaction, Interaction::phonon);
}

TEST(ExperimentDialogs, ResolutionWithAZeroStepIsRefusedAndEveryGraphIsClosed) {
    DialogsHarness h;
    layOutOneBarrier(h);
    h.keys.ok();  // the charge graph's dialog
    GraphCommandContext graphs = h.graphs();
    NewGraph(graphs, GraphKind::Charge);
    ASSERT_EQ(h.documents.documents.size(), 2u);
    // Kept to tell the old graph from the new one after the command; it is compared as an address
    // and not dereferenced again.
    CZelDoc* const charge = h.documents.documents[1].get();
    const double dz = h.project.dz;
    const double dt = h.project.dt;

    h.keys
        .then([](QWidget& w) {
            // Just the temporal field is changed, yet the checks below cover both resolutions: one
            // bad value must leave dz and dt alike untouched.
            typeInto(w, QStringLiteral("temporal"), QStringLiteral("0"));
            pressEnter(w);
        })
        .ok();
    SetResolution(h.setup);
    EXPECT_EQ(h.keys.messages, (std::vector<std::string>{"The Resolutions must be positive"}));
    EXPECT_EQ(h.project.dz, dz);
    EXPECT_EQ(h.project.dt, dt);
    // Only the refreshed "Entire Structure" graph is open again.
    ASSERT_EQ(h.documents.documents.size(), 1u);
    EXPECT_NE(h.documents.documents[0].get(), charge);
    EXPECT_EQ(h.documents.documents[0]->m_nKind, GraphKind::Density);
}

TEST(ExperimentDialogs, ChargeGraphWithOutOfRangeValuesGetsTheDefaultWindow) {
    DialogsHarness h;
    layOutOneBarrier(h);
    h.keys
        .then([](QWidget& w) {
            // The proposed start is the position of region 4 in this layout, where the last region
            // begins.
            EXPECT_EQ(fieldText(w, QStringLiteral("from")), QStringLiteral("10550"));
            typeInto(w, QStringLiteral("from"), QStringLiteral("-5"));
            typeInto(w, QStringLiteral("series"), QStringLiteral("q"));
            pressEnter(w);
        })
        .ok();
    GraphCommandContext graphs = h.graphs();
    const CZelDoc& doc = NewGraph(graphs, GraphKind::Charge);
    // The graph dialog appears once, followed by the message: the refused values are replaced, not
    // asked for again.
    EXPECT_EQ(h.keys.captions, (std::vector<std::string>{"New Charge Graph:", "Zelmora"}));
    EXPECT_EQ(h.keys.messages,
              (std::vector<std::string>{"Ilegal Values, Default window will show up"}));
    // The window falls back to the start the dialog first proposed, 10550, with a span of 5000;
    // the typed -5 leaves no trace.
    EXPECT_EQ(doc.m_dFrom, 10550);
    EXPECT_EQ(doc.m_dSpan, 5000);
    EXPECT_EQ(doc.m_szTitle, "Transmitted charge");
}
