// Windows that show the structure after a command has removed it: Clear Structure with the
// Transmission window open empties that window and names the reason, whatever came before; the
// program goes on, and the next structure fills the window again.

#include <gtest/gtest.h>

#include <functional>

#include "app/desktop/transmission_window.h"
#include "desktop_harness.h"
#include "support/temp_dir.h"

namespace {

TransmissionWindow* OpenTransmissionWindow(Desktop& d) {
    for (QMdiSubWindow* sub : d.frame().mdiArea()->subWindowList()) {
        if (auto* w = dynamic_cast<TransmissionWindow*>(sub)) {
            return w;
        }
    }
    return nullptr;
}

void BuildOneBarrier(Desktop& d) {
    d.setup.okUnchanged<RegionPageValues>(2);
    d.choose(kIdSquareBarrier1);
}

TEST(DesktopRemovedStructure, ClearStructureEmptiesTheTransmissionWindowInsteadOfCrashing) {
    TempDir dir;
    const std::string example = CopyExample("double-barrier", dir.path().string());
    struct Case {
        const char* name;
        std::string commandLine;
        std::function<void(Desktop&)> before;  // before the window opens
        std::function<void(Desktop&)> after;   // with the window open
    };
    const auto nothing = [](Desktop&) {};
    const Case cases[] = {
        {"an opened project", example, nothing, nothing},
        {"1 Barrier with a 0.05 eV packet", "",
         [](Desktop& d) {
             BuildOneBarrier(d);
             d.setup.okWith<TravelingPacketValues>([](TravelingPacketValues& v) {
                 v.eStartEv = 0.05;
                 v.eStopEv = 0.05;
             });
             d.choose(kIdTraveling);
         },
         nothing},
        {"a refused resolution", example, nothing,
         [](Desktop& d) {
             d.setup.okWith<ResolutionValues>([](ResolutionValues& v) { v.dzAng = 1e-6; });
             d.choose(kIdResolution);
             EXPECT_EQ(d.setup.messages.size(), 1u);
             d.setup.messages.clear();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Desktop d;
        d.start(c.commandLine);
        c.before(d);
        d.choose(kIdTransmission);
        TransmissionWindow* window = OpenTransmissionWindow(d);
        ASSERT_NE(window, nullptr);
        c.after(d);
        ASSERT_FALSE(window->plot().curves.empty());

        d.choose(kIdClearStructure);
        ASSERT_EQ(OpenTransmissionWindow(d), window) << "the window stays where it stands";
        EXPECT_TRUE(window->plot().curves.empty());
        EXPECT_EQ(window->plot().note, "No quantum structure is defined.");
        EXPECT_TRUE(d.graph.messages.empty());
        EXPECT_TRUE(d.setup.messages.empty());
        EXPECT_FALSE(d.enabled(kIdTransmission));

        // Commands that change nothing leave the emptied window alone; the next structure fills
        // it again.
        d.choose(kIdAbout);
        d.choose(kIdSaveProject);
        EXPECT_TRUE(window->plot().curves.empty());
        BuildOneBarrier(d);
        ASSERT_EQ(OpenTransmissionWindow(d), window);
        EXPECT_FALSE(window->plot().curves.empty());
        EXPECT_TRUE(window->plot().note.empty());
    }
}

}  // namespace
