/*
 * Answers each dialog at once without a window: the shown values are copied, those given on the
 * command line replace their fields, and the copy is returned as confirmed. The new-graph dialogs
 * all draw on the one `graph` request and map its general fields onto those of their own kind.
 * Messages and questions collect in `messages`, which the case runner examines when a case ends
 * and turns into a failed run.
 */
#include "batch/batch_dialogs.h"

void BatchDialogs::message(const std::string& text) {
    messages.push_back(text);
}

YesNoCancel BatchDialogs::askYesNoCancel(const std::string& text) {
    // The question is kept like a message, so a run that meets one fails even though the command
    // gets its Cancel.
    messages.push_back(text);
    return YesNoCancel::Cancel;
}

std::optional<std::string> BatchDialogs::openFile(const FileDialogRequest&) {
    // Without a file set this returns an empty optional and, unlike saveFile, leaves no message.
    return fileToOpen;
}

std::optional<std::string> BatchDialogs::saveFile(const FileDialogRequest& request) {
    messages.push_back("unexpected file dialog: " + request.title);
    return std::nullopt;
}

std::optional<DensityGraphValues> BatchDialogs::newDensityGraph(const DensityGraphValues& shown) {
    DensityGraphValues v = shown;
    if (graph) {
        v.fromAng = graph->from;
        v.toAng = graph->to;
        v.component = graph->component;
    }
    return v;
}

std::optional<RegionGraphValues> BatchDialogs::newRegionGraph(const RegionGraphValues& shown) {
    RegionGraphValues v = shown;
    if (graph) {
        v.fromAng = graph->from;
        v.toAng = graph->to;
        v.spanFs = graph->span;
        v.seriesName = graph->tag;
    } else {
        // Replaces the shown name even when defaultSeriesName is empty; the current and spectrum
        // dialogs keep the shown name when no graph is given.
        v.seriesName = defaultSeriesName;
    }
    return v;
}

std::optional<CurrentGraphValues> BatchDialogs::newCurrentGraph(const CurrentGraphValues& shown) {
    CurrentGraphValues v = shown;
    if (graph) {
        // A current graph has one location, so only `from` is used and `to` is ignored.
        v.locationAng = graph->from;
        v.spanFs = graph->span;
        v.seriesName = graph->tag;
    }
    return v;
}

std::optional<SpectrumGraphValues> BatchDialogs::newSpectrumGraph(
    const SpectrumGraphValues& shown) {
    SpectrumGraphValues v = shown;
    if (graph) {
        // The request carries no unit: the same `from` and `to` are taken here as energies, but as
        // lengths in the density and region dialogs.
        v.fromEv = graph->from;
        v.toEv = graph->to;
        v.points = graph->points;
        // Here `span` is a multiple, not a time: a span of 4 gives temporalMultiple 4, where a
        // region graph would get spanFs 4.
        v.temporalMultiple = graph->span;
        v.spatialMultiple = graph->spatialMultiple;
        v.spectrum = graph->spectrum;
        v.seriesName = graph->tag;
    }
    return v;
}

std::optional<PrintGraphValues> BatchDialogs::printGraphProperties(const PrintGraphValues& shown) {
    return shown;
}

std::optional<BarrierCountValues> BatchDialogs::barrierCount(const BarrierCountValues& shown) {
    BarrierCountValues v = shown;
    // Tests whether an answer was given, not its value, so a given 0 is passed on as 0.
    if (barrierCountAnswer) {
        v.count = *barrierCountAnswer;
    }
    return v;
}

std::optional<RegionCountValues> BatchDialogs::regionCount(const RegionCountValues& shown) {
    return shown;
}

std::optional<RegionPageValues> BatchDialogs::regionPage(const RegionPageValues& shown) {
    return shown;
}

std::optional<LinearPotentialValues> BatchDialogs::linearPotential(
    const LinearPotentialValues& shown) {
    return shown;
}

std::optional<LinearPageValues> BatchDialogs::linearPage(const LinearPageValues& shown) {
    return shown;
}

std::optional<ImportParameterValues> BatchDialogs::importParameters(
    const ImportParameterValues& shown) {
    ImportParameterValues v = shown;
    const CliImport& in = importValues;
    // Each value falls back on its own: with only massMe given as 0.067, the result has 0.067
    // there and everything else as shown.
    v.boundaryLengthAng = in.boundaryLengthAng.value_or(v.boundaryLengthAng);
    v.massMe = in.massMe.value_or(v.massMe);
    v.leftVoltEv = in.leftVoltEv.value_or(v.leftVoltEv);
    v.rightVoltEv = in.rightVoltEv.value_or(v.rightVoltEv);
    v.strength = in.strength.value_or(v.strength);
    return v;
}

std::optional<TravelingPacketValues> BatchDialogs::travelingPacket(
    const TravelingPacketValues& shown) {
    TravelingPacketValues v = shown;
    // Start and stop are replaced separately, so a given start can be paired with the shown stop.
    v.eStartEv = energyStartEv.value_or(v.eStartEv);
    v.eStopEv = energyStopEv.value_or(v.eStopEv);
    return v;
}

std::optional<LocalizedPacketValues> BatchDialogs::localizedPacket(
    const LocalizedPacketValues& shown) {
    return shown;
}

std::optional<PhononValues> BatchDialogs::phonon(const PhononValues& shown) {
    return shown;
}

std::optional<PhotonValues> BatchDialogs::photon(const PhotonValues& shown) {
    return shown;
}

std::optional<ElectronInteractionValues> BatchDialogs::electronInteraction(
    const ElectronInteractionValues& shown) {
    return shown;
}

std::optional<StrengthPageValues> BatchDialogs::strengthPage(const StrengthPageValues& shown) {
    return shown;
}

std::optional<AppliedVoltageValues> BatchDialogs::appliedVoltage(
    const AppliedVoltageValues& shown) {
    // Replaces the whole set of values at once; whoever fills `voltage` must set every field,
    // since none is taken from `shown` then.
    return voltage.value_or(shown);
}

std::optional<ResolutionValues> BatchDialogs::resolution(const ResolutionValues& shown) {
    ResolutionValues v = shown;
    v.dzAng = dzAng.value_or(v.dzAng);
    v.dtFs = dtFs.value_or(v.dtFs);
    return v;
}

std::optional<DefaultSettingsValues> BatchDialogs::defaultSettings(
    const DefaultSettingsValues& shown) {
    return shown;
}

std::string BatchDialogs::firstMessage() const {
    // The check comes first because front() on an empty vector is undefined. The case runner puts
    // this text after the case number in its error.
    return messages.empty() ? std::string() : messages.front();
}
