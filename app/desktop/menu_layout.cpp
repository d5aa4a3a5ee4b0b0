/*
 * Describes the two menu bars and the toolbar as plain data, trees of command ids and titles
 * without widgets. Small helpers make the kinds of entry, and the main window walks the trees to
 * build the real menus. Each list is built at its first call and then kept, so the returned
 * references stay valid while the program runs.
 */
#include "app/desktop/menu_layout.h"

#include "app/desktop/command_table.h"

namespace {

MenuEntry Item(int id) {
    return MenuEntry{id, nullptr, {}};
}

MenuEntry Separator() {
    return MenuEntry{kSeparator, nullptr, {}};
}

// The id stays kSeparator, so code reading an entry must look at the title before the id.
MenuEntry Submenu(const char* title, std::vector<MenuEntry> items) {
    return MenuEntry{kSeparator, title, std::move(items)};
}

// Has to be the last entry of its menu, because the window items are added at the menu's end each
// time it opens.
MenuEntry WindowList() {
    return MenuEntry{kSeparator, nullptr, {}, true};
}

// Takes four consecutive ids in menu order: a first id of 100 would give 100, 101, 102 and 103.
// The four commands of a structure kind must therefore keep neighbouring ids.
MenuEntry FourItems(const char* title, int first) {
    return Submenu(title, {Item(first), Item(first + 1), Item(first + 2), Item(first + 3)});
}

// The same in both menus.
MenuEntry SettingMenu() {
    return Submenu(
        "&Setting",
        {Submenu("&Set Quantum Structure",
                 {FourItems("Square &Barrier", kIdSquareBarrier1),
                  FourItems("Square &Well", kIdSquareWell1),
                  FourItems("Triangle B&arrier", kIdTriangleBarrier1),
                  FourItems("Triangle W&ell", kIdTriangleWell1), Item(kIdImportFile)}),
         Item(kIdModifyStructure), Item(kIdClearStructure),
         Submenu("&Wavepacket", {Submenu("Electron 1", {Item(kIdTraveling), Item(kIdLocalized)}),
                                 Item(kIdElectron2Packet)}),
         Item(kIdAppliedVoltage),
         Submenu("&Interaction", {Item(kIdPhonon), Item(kIdPhoton), Item(kIdElectronInteraction)}),
         Item(kIdResolution), Item(kIdDefaultSettings)});
}

}  // namespace

// Run and Quit are in no menu of this bar, though the toolbar still has them.
const std::vector<MenuEntry>& MainMenu128() {
    static const std::vector<MenuEntry> menu{
        Submenu("&File", {Item(kIdOpenProject), Item(kIdOpenSeries), Separator(), Item(kIdExit)}),
        SettingMenu(),
        Submenu("&View", {Item(kIdToolbar), Item(kIdStatusBar)}),
        Submenu("&Window", {Item(kIdEntireStructure), Item(kIdTransmission),
                            Item(kIdCurrentVoltage), Item(kIdNextWindow), WindowList()}),
        Submenu("&Help", {Item(kIdHelpContents), Separator(), Item(kIdAbout)}),
    };
    return menu;
}

// Each top-level entry needs a title, since the main window makes a menu from it without looking
// at the id.
const std::vector<MenuEntry>& GraphWindowMenu129() {
    static const std::vector<MenuEntry> menu{
        Submenu("&File", {Item(kIdOpenProject), Item(kIdSaveProject), Separator(), Item(kIdExit)}),
        Submenu("&Graph",
                {Item(kIdNewProbability), Item(kIdNewCharge), Item(kIdNewCurrent),
                 Item(kIdNewEnergy), Item(kIdNewCentre), Separator(), Item(kIdOpenGraph),
                 Item(kIdCloseGraph), Item(kIdCloseAllGraphs), Item(kIdSaveGraph),
                 Item(kIdRecordMovie), Separator(), Item(kIdPrintGraph), Item(kIdPrintSetup)}),
        SettingMenu(),
        Submenu("&Operation", {Item(kIdRun), Item(kIdQuit), Separator(), Item(kIdUseAllCores)}),
        Submenu("&View", {Item(kIdToolbar), Item(kIdStatusBar), Separator(), Item(kIdViewElectron1),
                          Item(kIdViewElectron2)}),
        Submenu("&Window", {Item(kIdCascade), Item(kIdTile), Separator(), Item(kIdTransmission),
                            Item(kIdCurrentVoltage), Item(kIdNextWindow), WindowList()}),
        Submenu("&Help",
                {Item(kIdHelpContents), Item(kIdProjectInformation), Separator(), Item(kIdAbout)}),
    };
    return menu;
}

// Each id here needs a row in the command table: the toolbar looks its action up with at(), which
// throws when there is none.
const std::vector<int>& ToolbarButtons() {
    static const std::vector<int> buttons{kIdNewProbability,
                                          kIdNewCharge,
                                          kIdNewCurrent,
                                          kIdNewEnergy,
                                          kIdNewCentre,
                                          kSeparator,
                                          kIdPrintGraph,
                                          kIdSaveGraph,
                                          kIdOpenGraph,
                                          kSeparator,
                                          kIdRun,
                                          kIdProjectInformation,
                                          kIdQuit};
    return buttons;
}
