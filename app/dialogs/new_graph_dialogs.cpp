/*
 * Builds the modal forms that ask for a graph's range, titles and options. Each function fills a
 * form from the values passed in, runs it, and reads the fields back only when runForm succeeds.
 * Numeric fields are found again by the name they were made with, text fields through the pointer
 * kept here, and radio choices through the id of the checked button. The dialog is a local object,
 * so everything must be read before the function returns.
 */
#include "app/dialogs/new_graph_dialogs.h"

#include <QButtonGroup>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/dialogs/dialog_form.h"
#include "graphs/zel_doc.h"

namespace {

// The label is made with its field at hand, so makeLabel can tie the two together. Every labelled
// row in these dialogs is added here.
void addFormRow(DialogForm& form, QFormLayout* layout, const char* label, QWidget* field) {
    layout->addRow(makeLabel(form, label, field), field);
}

// The capacity comes from the document's own constant, so the field and the stored title share one
// limit.
QLineEdit* titleField(const std::string& title) {
    return makeTextField(QStringLiteral("title"), title, static_cast<int>(kTitleCapacity));
}

// Series names are held to the tag capacity, not to the longer-lived title's constant, so the two
// limits can change apart.
QLineEdit* seriesField(const std::string& name) {
    return makeTextField(QStringLiteral("series"), name, static_cast<int>(kTagCapacity));
}

// A radio group whose buttons have the ids 0, 1, 2, ... in the order of `texts`.
QGroupBox* choiceGroup(DialogForm& form, const char* title, QButtonGroup& buttons,
                       const std::vector<std::pair<const char*, const char*>>& namesAndTexts,
                       int checked) {
    QGroupBox* group = makeGroup(title);
    auto* rows = new QVBoxLayout(group);
    for (std::size_t i = 0; i < namesAndTexts.size(); ++i) {
        // The id is the position in the list, and this id is what the caller gets back from
        // checkedId. Reordering a list therefore changes the meaning of the stored numbers.
        rows->addWidget(makeRadio(form, QString::fromUtf8(namesAndTexts[i].first),
                                  namesAndTexts[i].second, buttons, static_cast<int>(i)));
    }
    const int count = static_cast<int>(namesAndTexts.size());
    // A value outside the list checks the last button: with four entries, both -1 and 7 check id
    // 3. The list must not be empty, since there would be no button to check. One button is thus
    // checked from the start, and checkedId does not return -1.
    buttons.button(checked >= 0 && checked < count ? checked : count - 1)->setChecked(true);
    return group;
}

}  // namespace

// The component is handled as a position in the list below, not as the number in the label: 0
// stands for | 2 >, 1 for | 0 >, 2 for | 1 > and 3 for the total.
std::optional<DensityGraphValues> ShowDensityGraphDialog(QWidget* parent,
                                                         const DensityGraphValues& shown) {
    QDialog dialog(parent);
    DialogForm form = makeForm(dialog, kDensityDialogCaption);
    auto* rows = new QFormLayout;
    addFormRow(form, rows,
               "From (Ang):", makeRealField(form, QStringLiteral("from"), shown.fromAng));
    addFormRow(form, rows, "To (Ang):", makeRealField(form, QStringLiteral("to"), shown.toAng));
    QLineEdit* title = titleField(shown.title);
    addFormRow(form, rows, "Title of Graph:", title);
    form.body->addLayout(rows);
    // The group only tracks the buttons and gives them their ids; it must live until checkedId is
    // read after the run. Being declared after the dialog, it is destroyed first.
    QButtonGroup components;
    form.body->addWidget(choiceGroup(form, "Wavefunction Component:", components,
                                     {{"component2", "| 2 >"},
                                      {"component0", "| 0 >"},
                                      {"component1", "| 1 >"},
                                      {"componentTotal", "Total"}},
                                     shown.component));
    // A false result leaves the caller's values untouched, because the fields are read only past
    // this point.
    if (!runForm(form)) {
        return std::nullopt;
    }
    // The values are placed by position, so their order must follow the members of the struct. The
    // names must be the ones given to makeRealField above.
    return DensityGraphValues{realValue(form, QStringLiteral("from")),
                              realValue(form, QStringLiteral("to")), textValue(title),
                              components.checkedId()};
}

// Works like the density form, with a time span and a series name in place of the component
// choice.
std::optional<RegionGraphValues> ShowRegionGraphDialog(QWidget* parent,
                                                       const RegionGraphValues& shown) {
    QDialog dialog(parent);
    DialogForm form = makeForm(dialog, kRegionDialogCaption);
    auto* rows = new QFormLayout;
    addFormRow(form, rows,
               "From (Ang):", makeRealField(form, QStringLiteral("from"), shown.fromAng));
    addFormRow(form, rows, "To (Ang):", makeRealField(form, QStringLiteral("to"), shown.toAng));
    // The field is registered as "span", and the read after the run has to use the same name.
    addFormRow(form, rows,
               "Display Time (fs):", makeRealField(form, QStringLiteral("span"), shown.spanFs));
    QLineEdit* title = titleField(shown.title);
    addFormRow(form, rows, "Title of Graph:", title);
    QLineEdit* series = seriesField(shown.seriesName);
    addFormRow(form, rows, "If saving, enter the series name:", series);
    form.body->addLayout(rows);
    if (!runForm(form)) {
        return std::nullopt;
    }
    return RegionGraphValues{
        realValue(form, QStringLiteral("from")), realValue(form, QStringLiteral("to")),
        realValue(form, QStringLiteral("span")), textValue(title), textValue(series)};
}

// Takes a single location where the region form takes a from and to pair; the remaining rows match
// that form.
std::optional<CurrentGraphValues> ShowCurrentGraphDialog(QWidget* parent,
                                                         const CurrentGraphValues& shown) {
    QDialog dialog(parent);
    DialogForm form = makeForm(dialog, kCurrentDialogCaption);
    auto* rows = new QFormLayout;
    addFormRow(form, rows, "Location (Ang):",
               makeRealField(form, QStringLiteral("location"), shown.locationAng));
    addFormRow(form, rows,
               "Display Time (fs):", makeRealField(form, QStringLiteral("span"), shown.spanFs));
    QLineEdit* title = titleField(shown.title);
    addFormRow(form, rows, "Title of Graph:", title);
    QLineEdit* series = seriesField(shown.seriesName);
    addFormRow(form, rows, "If saving, enter the series name:", series);
    form.body->addLayout(rows);
    if (!runForm(form)) {
        return std::nullopt;
    }
    // Two reals come first and two texts after them, so swapping neighbours would still compile
    // and silently exchange the values.
    return CurrentGraphValues{realValue(form, QStringLiteral("location")),
                              realValue(form, QStringLiteral("span")), textValue(title),
                              textValue(series)};
}

// Mixes real and whole-number fields; each must be read back with the function that matches the
// one that made it.
std::optional<SpectrumGraphValues> ShowSpectrumGraphDialog(QWidget* parent,
                                                           const SpectrumGraphValues& shown) {
    QDialog dialog(parent);
    DialogForm form = makeForm(dialog, kSpectrumDialogCaption);
    auto* rows = new QFormLayout;
    addFormRow(form, rows, "From (eV):", makeRealField(form, QStringLiteral("from"), shown.fromEv));
    addFormRow(form, rows, "To (eV):", makeRealField(form, QStringLiteral("to"), shown.toEv));
    addFormRow(form, rows,
               "Number of Points:", makeIntegerField(form, QStringLiteral("points"), shown.points));
    addFormRow(form, rows, "Temporal Multiple:",
               makeRealField(form, QStringLiteral("temporalMultiple"), shown.temporalMultiple));
    addFormRow(form, rows, "Spatial Multiple:",
               makeIntegerField(form, QStringLiteral("spatialMultiple"), shown.spatialMultiple));
    form.body->addLayout(rows);
    QButtonGroup types;
    // The ids follow this order: 0 incident, 1 reflected, 2 transmitted. An unknown value of
    // shown.spectrum starts on transmitted, the last entry.
    form.body->addWidget(choiceGroup(form, "Type of Energy Spectrum:", types,
                                     {{"incident", "Initial Incident"},
                                      {"reflected", "Reflected"},
                                      {"transmitted", "Transmitted"}},
                                     shown.spectrum));
    // A second form layout is needed to put the series name below the radio group, since the first
    // one is already placed above it.
    auto* seriesRow = new QFormLayout;
    QLineEdit* series = seriesField(shown.seriesName);
    addFormRow(form, seriesRow, "If saving, enter series name:", series);
    form.body->addLayout(seriesRow);
    if (!runForm(form)) {
        return std::nullopt;
    }
    return SpectrumGraphValues{realValue(form, QStringLiteral("from")),
                               realValue(form, QStringLiteral("to")),
                               integerValue(form, QStringLiteral("points")),
                               realValue(form, QStringLiteral("temporalMultiple")),
                               integerValue(form, QStringLiteral("spatialMultiple")),
                               types.checkedId(),
                               textValue(series)};
}
