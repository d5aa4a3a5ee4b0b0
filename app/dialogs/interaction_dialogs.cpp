/*
 * Asks for scattering and interaction values in four modal dialogs. Each one fills a form from the
 * caller's values, runs it and, after OK, reads the fields back by name into a new result; Cancel
 * gives nullopt, and the caller's values are not modified. A name used for reading must match the
 * one given when the field was made, because the lookup throws for an unknown name. Reading has to
 * happen before the function returns, as the line edits belong to the dialog on its stack.
 */
#include "app/dialogs/interaction_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/dialogs/dialog_form.h"
#include "app/dialogs/table_page.h"

namespace {

// Labels take their mnemonic letters in the order the rows are added. In a new form "Start:" gets
// S, "Step:" then gets t and "Stop:" gets o, so moving a row can change the Alt keys of later
// ones.
void addFormRow(DialogForm& form, QFormLayout* layout, const char* label, QWidget* field) {
    layout->addRow(makeLabel(form, label, field), field);
}

// A group of three fields "Start:", "Step:", "Stop:" named prefix + Start, Step, Stop.
QGroupBox* sweepGroup(DialogForm& form, const char* title, const QString& prefix, double start,
                      double step, double stop) {
    QGroupBox* group = makeGroup(title);
    // ShowPhotonDialog gets this layout back from the group to add rows, so it has to stay a
    // QFormLayout.
    auto* rows = new QFormLayout(group);
    addFormRow(form, rows, "Start:", makeRealField(form, prefix + QStringLiteral("Start"), start));
    addFormRow(form, rows, "Step:", makeRealField(form, prefix + QStringLiteral("Step"), step));
    addFormRow(form, rows, "Stop:", makeRealField(form, prefix + QStringLiteral("Stop"), stop));
    return group;
}

// The columns stand in the order in which ShowStrengthPageDialog lists a row's values: position,
// start, step, stop. The last string of a column is the key its fields are read back with; the
// position has none and is not read back.
const std::vector<PageColumn> kStrengthColumns = {
    {"Position (Ang):", nullptr, nullptr},
    {"Start:", "Interaction Strength:", "start"},
    {"Step:", "Interaction Strength:", "step"},
    {"Stop:", "Interaction Strength:", "stop"},
};

}  // namespace

std::optional<PhononValues> ShowPhononDialog(QWidget* parent, const PhononValues& shown) {
    QDialog dialog(parent);
    DialogForm form = makeForm(dialog, "Phonon Scattering:");
    form.body->addWidget(sweepGroup(form, "Phonon Energy Range (eV):", QStringLiteral("energy"),
                                    shown.epStartEv, shown.epStepEv, shown.epStopEv));

    // The field has no label, so the title carries the mnemonic. T went to "Step:" above, which
    // leaves K, the next free letter that begins a word.
    QGroupBox* temperature = makeGroupWithMnemonic(form, "Temperature (K):");
    auto* temperatureRow = new QVBoxLayout(temperature);
    temperatureRow->addWidget(
        makeRealField(form, QStringLiteral("temperature"), shown.temperatureK));
    form.body->addWidget(temperature);

    QGroupBox* strength = makeGroup("Interaction Strength for device:");
    // The ids are the StrengthChoice values themselves, so the checked id converts straight back
    // to the choice. The group only tracks the radios; the dialog owns them.
    QButtonGroup choices;
    auto* choiceRows = new QVBoxLayout(strength);
    choiceRows->addWidget(makeRadio(form, QStringLiteral("eachRegion"),
                                    "Set strength for each region", choices,
                                    static_cast<int>(StrengthChoice::EachRegion)));
    choiceRows->addWidget(makeRadio(form, QStringLiteral("globalValue"), "Set Global Parameter",
                                    choices, static_cast<int>(StrengthChoice::GlobalValue)));
    choiceRows->addWidget(makeRadio(form, QStringLiteral("keepValues"), "Don't change the values.",
                                    choices, static_cast<int>(StrengthChoice::KeepValues)));
    // A choice that matches no radio opens with the radio of id 2, so that id must remain one of
    // the three above. Some radio has to be checked before the dialog runs.
    QAbstractButton* opening = choices.button(static_cast<int>(shown.choice));
    (opening != nullptr ? opening : choices.button(2))->setChecked(true);
    form.body->addWidget(strength);

    auto* global = new QFormLayout;
    // OK checks this range whichever radio is chosen, and the value is returned with every choice.
    addFormRow(form, global, "Global Interation:",
               makeRangedRealField(form, QStringLiteral("globalStrength"), shown.globalStrength, 0,
                                   kGlobalStrengthMax));
    form.body->addLayout(global);

    if (!runForm(form)) {
        return std::nullopt;
    }
    // A field left as shown gives back the exact number passed in, not the rounded text:
    // 0.30000000000000004 survives although only 15 significant digits are displayed.
    PhononValues entered;
    entered.epStartEv = realValue(form, QStringLiteral("energyStart"));
    entered.epStepEv = realValue(form, QStringLiteral("energyStep"));
    entered.epStopEv = realValue(form, QStringLiteral("energyStop"));
    entered.temperatureK = realValue(form, QStringLiteral("temperature"));
    // The group is exclusive and opened with a radio checked, so the user cannot leave it without
    // one and checkedId() is not -1.
    entered.choice = static_cast<StrengthChoice>(choices.checkedId());
    entered.globalStrength = realValue(form, QStringLiteral("globalStrength"));
    return entered;
}

std::optional<PhotonValues> ShowPhotonDialog(QWidget* parent, const PhotonValues& shown) {
    QDialog dialog(parent);
    DialogForm form = makeForm(dialog, "Photon Scattering:");
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);

    left->addWidget(sweepGroup(form, "Photon Energy Range (eV):", QStringLiteral("energy"),
                               shown.epStartEv, shown.epStepEv, shown.epStopEv));
    QGroupBox* system = makeGroup("Interaction System:");
    auto* systemRows = new QFormLayout(system);
    addFormRow(form, systemRows, "Length of cube (Ang):",
               makeRealField(form, QStringLiteral("cubeLength"), shown.cubeLengthAng));
    addFormRow(form, systemRows,
               "Dielectric constant:", makeRealField(form, QStringLiteral("diel"), shown.diel));
    left->addWidget(system);
    left->addStretch();

    // The prefix has to differ from "energy": the form keeps its fields in a map by name, and a
    // second "energyStart" would replace the first, which would then be neither checked nor read.
    QGroupBox* pulse =
        sweepGroup(form, "Pulse characteristics (fs):", QStringLiteral("pulse"),
                   shown.pulseCenterStartFs, shown.pulseCenterStepFs, shown.pulseCenterStopFs);
    auto* pulseRows = qobject_cast<QFormLayout*>(pulse->layout());
    addFormRow(form, pulseRows,
               "Width:", makeRealField(form, QStringLiteral("pulseWidth"), shown.pulseWidthFs));
    QLabel* widthNote = makePlainLabel(QStringLiteral("Width=0 for\ncontinuous scattering."));
    pulseRows->addRow(QString(), widthNote);
    right->addWidget(pulse);
    right->addWidget(
        makePlainLabel(QStringLiteral("The following dialog boxes will ask for\n"
                                      "the photon flux for each region indicated\n"
                                      "int the Quantum Structure.")));
    right->addStretch();
    form.body->addLayout(columns);

    // Made last, the box gets a letter the fields left over: A is held by the pulse's "Start:", so
    // the mnemonic falls on the v of "values".
    auto* accept = new QCheckBox(
        withMnemonic(form, QStringLiteral("Accept the values in the next few dialogs.")));
    accept->setObjectName(QStringLiteral("acceptNext"));
    accept->setChecked(shown.acceptNextDialogs);
    form.body->addWidget(accept);

    if (!runForm(form)) {
        return std::nullopt;
    }
    PhotonValues entered;
    entered.epStartEv = realValue(form, QStringLiteral("energyStart"));
    entered.epStepEv = realValue(form, QStringLiteral("energyStep"));
    entered.epStopEv = realValue(form, QStringLiteral("energyStop"));
    entered.pulseCenterStartFs = realValue(form, QStringLiteral("pulseStart"));
    entered.pulseCenterStepFs = realValue(form, QStringLiteral("pulseStep"));
    entered.pulseCenterStopFs = realValue(form, QStringLiteral("pulseStop"));
    entered.pulseWidthFs = realValue(form, QStringLiteral("pulseWidth"));
    entered.cubeLengthAng = realValue(form, QStringLiteral("cubeLength"));
    entered.diel = realValue(form, QStringLiteral("diel"));
    // The check box is not among the form's numeric fields, so its state is read from the widget.
    entered.acceptNextDialogs = accept->isChecked();
    return entered;
}

std::optional<ElectronInteractionValues> ShowElectronInteractionDialog(
    QWidget* parent, const ElectronInteractionValues& shown) {
    QDialog dialog(parent);
    DialogForm form = makeForm(dialog, "Electron-Electron Interaction:");
    QGroupBox* problem = makeGroup("Electron-Electron Interaction:");
    QButtonGroup problems;
    auto* problemRows = new QVBoxLayout(problem);
    problemRows->addWidget(
        makeRadio(form, QStringLiteral("oneElectron"), "One-Electron Problem", problems, 0));
    problemRows->addWidget(
        makeRadio(form, QStringLiteral("twoElectrons"), "Two-Electron Problem", problems, 1));
    // Anything but twoElectron opens as the one-electron problem; ids 0 and 1 are local to this
    // dialog and are translated back after OK.
    problems.button(shown.problem == ElectronProblem::twoElectron ? 1 : 0)->setChecked(true);
    form.body->addWidget(problem);

    auto* rows = new QFormLayout;
    addFormRow(form, rows, "Relative spatial period of Vee: ",
               makeIntegerField(form, QStringLiteral("eeMultiple"), shown.eeMultiple));
    addFormRow(form, rows,
               "Dielectric Constant:", makeRealField(form, QStringLiteral("diel"), shown.diel));
    addFormRow(form, rows, "Number of Localized Electrons:",
               makeRealField(form, QStringLiteral("localizedElectrons"), shown.localizedElectrons));
    form.body->addLayout(rows);

    if (!runForm(form)) {
        return std::nullopt;
    }
    const ElectronProblem chosen =
        problems.checkedId() == 1 ? ElectronProblem::twoElectron : ElectronProblem::oneElectron;
    // The members are filled by position. The last two both come from realValue, so exchanging
    // them would still compile.
    return ElectronInteractionValues{chosen, integerValue(form, QStringLiteral("eeMultiple")),
                                     realValue(form, QStringLiteral("diel")),
                                     realValue(form, QStringLiteral("localizedElectrons"))};
}

std::optional<StrengthPageValues> ShowStrengthPageDialog(QWidget* parent,
                                                         const StrengthPageValues& shown) {
    QDialog dialog(parent);
    DialogForm form = makeForm(dialog, "Interaction Strength:");
    std::vector<int> numbers;
    std::vector<std::vector<double>> values;
    // The two lists run in parallel: entry r of each describes row r of the page.
    for (const StrengthPageRow& row : shown.rows) {
        numbers.push_back(row.region);
        values.push_back({row.zAng, row.start, row.step, row.stop});
    }
    addPageTable(form, kStrengthColumns, numbers, values, shown.page, shown.pageCount);
    if (!runForm(form)) {
        return std::nullopt;
    }
    // Starting from a copy keeps the regions, positions and page numbers; only start, step and
    // stop are overwritten. A page without rows comes back as it was shown.
    StrengthPageValues entered = shown;
    for (std::size_t r = 0; r < entered.rows.size(); ++r) {
        StrengthPageRow& row = entered.rows[r];
        // Fields are named by row index, not by region: the first row is read with index 0 even if
        // its region is 7.
        row.start = realValue(form, pageFieldName("start", r));
        row.step = realValue(form, pageFieldName("step", r));
        row.stop = realValue(form, pageFieldName("stop", r));
    }
    return entered;
}
