#pragma once

// The handlers of the command table: each hands over to the core command it names, with the
// application's project, run state, documents and dialogs.

class CZelApp;

// Save Graph and Print Graph with no graph to act on.
inline constexpr const char* kTransmissionNotSaved =
    "The Transmission window is not a graph and is not saved; bring a graph window to the front "
    "to save it.";
inline constexpr const char* kTransmissionNotPrinted =
    "The Transmission window is not a graph and is not printed; bring a graph window to the front "
    "to print it.";
inline constexpr const char* kCurrentVoltageNotSaved =
    "The Current–Voltage window is not a graph and is not saved; bring a graph window to the "
    "front to save it.";
inline constexpr const char* kCurrentVoltageNotPrinted =
    "The Current–Voltage window is not a graph and is not printed; bring a graph window to the "
    "front to print it.";
inline constexpr const char* kNoGraphToSave = "There is no graph window to save.";
inline constexpr const char* kNoGraphToPrint = "There is no graph window to print.";
// Record Movie with no graph to record, or a file name of no movie format.
inline constexpr const char* kTransmissionNotRecorded =
    "The Transmission window is not a graph and is not recorded; bring a graph window to the "
    "front to record it.";
inline constexpr const char* kCurrentVoltageNotRecorded =
    "The Current–Voltage window is not a graph and is not recorded; bring a graph window to the "
    "front to record it.";
inline constexpr const char* kNoGraphToRecord = "There is no graph window to record.";
inline constexpr const char* kNotAMovieName =
    "A movie's file name ends in .mp4, .webm or .gif; please choose one of these.";
inline constexpr const char* kMovieFilter =
    "MP4 Movies (*.mp4)|*.mp4|WebM Movies (*.webm)|*.webm|GIF Animations (*.gif)|*.gif||";

void OnOpenProject(CZelApp& app);
void OnSaveProject(CZelApp& app);
void OnOpenSeries(CZelApp& app);
void OnExit(CZelApp& app);
void OnNewProbability(CZelApp& app);
void OnNewCharge(CZelApp& app);
void OnNewCurrent(CZelApp& app);
void OnNewEnergy(CZelApp& app);
void OnNewCentre(CZelApp& app);
void OnOpenGraph(CZelApp& app);
void OnCloseGraph(CZelApp& app);
void OnCloseAllGraphs(CZelApp& app);
void OnSaveGraph(CZelApp& app);
void OnPrintGraph(CZelApp& app);
// "Record Movie...": asks for the movie's file and records the active graph window during the
// next Run; while a recording waits or runs, ends it instead.
void OnRecordMovie(CZelApp& app);
void OnPrintSetup(CZelApp& app);
void OnSquareBarrier1(CZelApp& app);
void OnSquareBarrier2(CZelApp& app);
void OnSquareBarrier3(CZelApp& app);
void OnSquareBarrierN(CZelApp& app);
void OnSquareWell1(CZelApp& app);
void OnSquareWell2(CZelApp& app);
void OnSquareWell3(CZelApp& app);
void OnSquareWellN(CZelApp& app);
void OnTriangleBarrier1(CZelApp& app);
void OnTriangleBarrier2(CZelApp& app);
void OnTriangleBarrier3(CZelApp& app);
void OnTriangleBarrierN(CZelApp& app);
void OnTriangleWell1(CZelApp& app);
void OnTriangleWell2(CZelApp& app);
void OnTriangleWell3(CZelApp& app);
void OnTriangleWellN(CZelApp& app);
void OnImportFile(CZelApp& app);
void OnModifyStructure(CZelApp& app);
void OnClearStructure(CZelApp& app);
void OnTraveling(CZelApp& app);
void OnLocalized(CZelApp& app);
void OnElectron2Packet(CZelApp& app);
void OnAppliedVoltage(CZelApp& app);
void OnPhonon(CZelApp& app);
void OnPhoton(CZelApp& app);
void OnElectronInteraction(CZelApp& app);
void OnResolution(CZelApp& app);
void OnDefaultSettings(CZelApp& app);
void OnRunCommand(CZelApp& app);
void OnQuitCommand(CZelApp& app);
// "Use All Cores": turns the all-core sweep on or off for the next Run, and remembers it.
void OnUseAllCores(CZelApp& app);
void OnToggleToolbar(CZelApp& app);
void OnToggleStatusBar(CZelApp& app);
void OnViewElectron1(CZelApp& app);
void OnViewElectron2(CZelApp& app);
void OnEntireStructure(CZelApp& app);
void OnNextWindow(CZelApp& app);
void OnCascade(CZelApp& app);
void OnTile(CZelApp& app);
void OnHelpContents(CZelApp& app);
void OnProjectInformation(CZelApp& app);
void OnAbout(CZelApp& app);
