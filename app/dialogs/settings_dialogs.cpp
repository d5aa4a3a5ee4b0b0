/*
 * Shows the applied voltage, the resolutions and the default settings in forms and collects what
 * was entered. Each function builds its dialog on the stack, fills the fields from `shown`, runs
 * the form and, once it is accepted, reads the fields back by name. The name given when a field is
 * made therefore has to be the one used for reading. The default settings are driven by two tables
 * that link a label, a field name and a member of Defaults, so filling and reading cannot drift
 * apart.
 */
#include "app/dialogs/settings_dialogs.h"

#include <QCheckBox>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "app/dialogs/dialog_form.h"

namespace {

// The field is created by the caller first, because the label needs it as the widget it leads to.
void addFormRow(DialogForm& form, QFormLayout* layout, const char* label, QWidget* field) {
    layout->addRow(makeLabel(form, label, field), field);
}

// One field of the Defaults: its label, its field name and where the value lives.
struct DefaultField {
    const char* label;
    const char* name;
    // A pointer to member, not a value: the same table row reads from the shown Defaults and
    // writes to the entered ones. The row "wellWidth" fills its field from shown.wellWidth and
    // later stores the field's number in the wellWidth of the result.
    double Defaults::*value;
};

// The rows appear in this order. Names have to be unique across both tables, since both groups lie
// in one form and are read back by name alone.
const DefaultField kStructureDefaults[] = {
    {"Well Width (Ang):", "wellWidth", &Defaults::wellWidth},
    {"Barrier Width (Ang):", "barrierWidth", &Defaults::barrierWidth},
    {"Boundary Width (Ang):", "boundary", &Defaults::boundary},
    {"Transport Region (Ang):", "transport", &Defaults::transport},
    {"Barrier Mass (me):", "barrierMass", &Defaults::barrierMass},
    {"Well Mass (me):", "wellMass", &Defaults::wellMass},
    {"Band Discontinuity (eV):", "wellDepth", &Defaults::wellDepth},
};
const DefaultField kStrengthDefaults[] = {
    {"Well:", "wellStrength", &Defaults::wellStrength},
    {"Barrier:", "barrierStrength", &Defaults::barrierStrength},
};

// N is deduced from the table, so a row added there gets its field here and is read by
// readDefaults without any count to adjust.
template <std::size_t N>
QGroupBox* defaultsGroup(DialogForm& form, const char* title, const DefaultField (&fields)[N],
                         const Defaults& shown) {
    QGroupBox* group = makeGroup(title);
    auto* rows = new QFormLayout(group);
    for (const DefaultField& f : fields) {
        addFormRow(form, rows, f.label,
                   makeRealField(form, QString::fromUtf8(f.name), shown.*(f.value)));
    }
    return group;
}

// Overwrites only the members listed in the table; the others keep what `entered` held before. It
// has to run while the form's dialog still exists.
template <std::size_t N>
void readDefaults(const DialogForm& form, const DefaultField (&fields)[N], Defaults& entered) {
    for (const DefaultField& f : fields) {
        entered.*(f.value) = realValue(form, QString::fromUtf8(f.name));
    }
}

}  // namespace

std::optional<AppliedVoltageValues> ShowAppliedVoltageDialog(QWidget* parent,
                                                             const AppliedVoltageValues& shown) {
    QDialog dialog(parent);
    DialogForm form = makeForm(dialog, "Applied Voltage:");
    form.body->addWidget(makePlainLabel(QStringLiteral("Set the range of the external bias (V):")));
    auto* rows = new QFormLayout;
    addFormRow(form, rows, "Start:", makeRealField(form, QStringLiteral("start"), shown.startV));
    addFormRow(form, rows, "Step:", makeRealField(form, QStringLiteral("step"), shown.stepV));
    addFormRow(form, rows, "Stop:", makeRealField(form, QStringLiteral("stop"), shown.stopV));
    form.body->addLayout(rows);
    if (!runForm(form)) {
        return std::nullopt;
    }
    // The braces fill the members by position: start, step, stop. All three are numbers, so a
    // changed order would still compile and mix up the values.
    return AppliedVoltageValues{realValue(form, QStringLiteral("start")),
                                realValue(form, QStringLiteral("step")),
                                realValue(form, QStringLiteral("stop"))};
}

std::optional<ResolutionValues> ShowResolutionDialog(QWidget* parent,
                                                     const ResolutionValues& shown) {
    QDialog dialog(parent);
    DialogForm form = makeForm(dialog, "Resolution:");
    QGroupBox* group = makeGroup("Enter Resolutions for Calculations:");
    auto* rows = new QFormLayout(group);
    addFormRow(form, rows,
               "Spatial (Ang):", makeRealField(form, QStringLiteral("spatial"), shown.dzAng));
    addFormRow(form, rows,
               "Temporal (fs):", makeRealField(form, QStringLiteral("temporal"), shown.dtFs));
    form.body->addWidget(group);
    if (!runForm(form)) {
        return std::nullopt;
    }
    // By position again: the spatial resolution in Ang first, then the temporal one in fs.
    return ResolutionValues{realValue(form, QStringLiteral("spatial")),
                            realValue(form, QStringLiteral("temporal"))};
}

std::optional<DefaultSettingsValues> ShowDefaultSettingsDialog(QWidget* parent,
                                                               const DefaultSettingsValues& shown) {
    QDialog dialog(parent);
    DialogForm form = makeForm(dialog, "Default Settings:");
    form.body->addWidget(
        defaultsGroup(form, "Quantum Structure:", kStructureDefaults, shown.defaults));
    form.body->addWidget(
        defaultsGroup(form, "Interaction Strength:", kStrengthDefaults, shown.defaults));
    auto* halfRegion = new QCheckBox(withMnemonic(
        form, QStringLiteral("Integral covers entire region. Default only half region.")));
    halfRegion->setObjectName(QStringLiteral("halfRegionIntegral"));
    halfRegion->setChecked(shown.halfRegionIntegral);
    form.body->addWidget(halfRegion);
    if (!runForm(form)) {
        return std::nullopt;
    }
    // Starting from a copy keeps any member that neither table lists. Beginning with an empty
    // object would reset such members on every OK.
    DefaultSettingsValues entered = shown;
    // Both tables are needed to take over all the fields; leaving one out would silently drop the
    // changes made in its group.
    readDefaults(form, kStructureDefaults, entered.defaults);
    readDefaults(form, kStrengthDefaults, entered.defaults);
    entered.halfRegionIntegral = halfRegion->isChecked();
    return entered;
}
