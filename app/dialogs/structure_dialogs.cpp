/*
 * Asks for the data of a quantum structure: how many barriers or regions it has, the rows of a
 * table page, and the parameters around a piecewise-linear or imported potential. Each function
 * follows the same path: build a local dialog, fill it from `shown`, run it, and return nothing or
 * the values read from the fields. The page dialogs share addPageTable, which names its fields by
 * column and row; the column tables, the value lists and the reading loops below have to agree on
 * these names and on the column order.
 */
#include "app/dialogs/structure_dialogs.h"

#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include "app/dialogs/dialog_form.h"
#include "app/dialogs/table_page.h"
#include "setup/table_pages.h"

namespace {

// A form row: the label (with its mnemonic) and the field it leads to.
void addFormRow(DialogForm& form, QFormLayout* layout, const char* label, QWidget* field) {
    layout->addRow(makeLabel(form, label, field), field);
}

// The order of the columns is also the order of the numbers in each row built by
// ShowRegionPageDialog. The three neighbours with the same group head get one common "Potential
// (eV):" above Start, Step and Stop. The last entry is the name under which the column's fields
// are read back.
const std::vector<PageColumn> kRegionColumns = {
    {"Position (Ang):", nullptr, "position"}, {"Start:", "Potential (eV):", "start"},
    {"Step:", "Potential (eV):", "step"},     {"Stop:", "Potential (eV):", "stop"},
    {"Mass (me):", nullptr, "mass"},
};

// Same rules as for kRegionColumns, matched to the rows built in ShowLinearPageDialog; here the
// common head spans the two columns From and To.
const std::vector<PageColumn> kLinearColumns = {
    {"Position (Ang):", nullptr, "position"}, {"From:", "Potential (eV):", "from"},
    {"To:", "Potential (eV):", "to"},         {"Mass (me):", nullptr, "mass"},
    {"Interaction:", nullptr, "interaction"},
};

// The three row pages of the piecewise-linear editor carry three slightly different captions.
const char* linearPageCaption(std::size_t rows) {
    // Three or more rows give the caption without a colon, two rows the one with a colon, and one
    // row, or an empty page, the one with a hyphen.
    if (rows >= 3) {
        return "Piecewise Linear Potential";
    }
    return rows == 2 ? "Piecewise Linear Potential:" : "Piecewise-Linear Potential:";
}

}  // namespace

// The only count here entered through a spin box, which keeps the number within its range while
// the user types or steps.
std::optional<BarrierCountValues> ShowBarrierCountDialog(QWidget* parent,
                                                         const BarrierCountValues& shown) {
    QDialog dialog(parent);
    DialogForm form = makeForm(dialog, "Number of Barriers / Wells");
    QGroupBox* group = makeGroupWithMnemonic(form, "Enter number of barriers (wells):");
    auto* spin = new QSpinBox;
    spin->setObjectName(QStringLiteral("count"));
    // The range comes before the value: a new spin box accepts only 0 to 99 and would cut a larger
    // count to 99.
    spin->setRange(1, kMaxBarrierCount);
    // A count outside the range is shown as the nearest limit, for example 0 as 1. Pressing OK
    // then returns that limit and not the original number.
    spin->setValue(std::clamp(shown.count, 1, kMaxBarrierCount));
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(spin);
    form.body->addWidget(group);
    if (!runForm(form)) {
        return std::nullopt;
    }
    return BarrierCountValues{spin->value()};
}

std::optional<RegionCountValues> ShowRegionCountDialog(QWidget* parent,
                                                       const RegionCountValues& shown) {
    QDialog dialog(parent);
    DialogForm form = makeForm(dialog, "Quantum Structure:");
    auto* layout = new QFormLayout;
    addFormRow(form, layout,
               "Number of Regions:", makeIntegerField(form, QStringLiteral("count"), shown.count));
    form.body->addLayout(layout);
    if (!runForm(form)) {
        return std::nullopt;
    }
    // The name "count" has to match the one given to makeIntegerField above.
    return RegionCountValues{integerValue(form, QStringLiteral("count"))};
}

std::optional<RegionPageValues> ShowRegionPageDialog(QWidget* parent,
                                                     const RegionPageValues& shown) {
    QDialog dialog(parent);
    DialogForm form = makeForm(dialog, "Quantum Structure:");
    // Two parallel lists: entry r of both belongs to shown.rows[r]. The numbers label the rows and
    // cannot be edited.
    std::vector<int> numbers;
    std::vector<std::vector<double>> values;
    for (const RegionPageRow& row : shown.rows) {
        numbers.push_back(row.region);
        // The order has to follow kRegionColumns. All five are plain numbers, so a swapped pair
        // would compile and show up under the wrong heads.
        values.push_back({row.zAng, row.vStartEv, row.vStepEv, row.vStopEv, row.massMe});
    }
    addPageTable(form, kRegionColumns, numbers, values, shown.page, shown.pageCount);
    if (!runForm(form)) {
        return std::nullopt;
    }
    // The copy carries over the page number, the page count and each row's region number, which
    // have no fields; the loop replaces only the five edited values.
    RegionPageValues entered = shown;
    for (std::size_t r = 0; r < entered.rows.size(); ++r) {
        RegionPageRow& row = entered.rows[r];
        // Names are built from the column and the row's place on this page, not from its region
        // number: the first row is read from "position1" even when it shows region 6.
        row.zAng = realValue(form, pageFieldName("position", r));
        row.vStartEv = realValue(form, pageFieldName("start", r));
        row.vStepEv = realValue(form, pageFieldName("step", r));
        row.vStopEv = realValue(form, pageFieldName("stop", r));
        row.massMe = realValue(form, pageFieldName("mass", r));
    }
    return entered;
}

// Collects the settings that hold for the whole piecewise-linear potential; its single rows are
// edited by ShowLinearPageDialog.
std::optional<LinearPotentialValues> ShowLinearPotentialDialog(QWidget* parent,
                                                               const LinearPotentialValues& shown) {
    QDialog dialog(parent);
    DialogForm form = makeForm(dialog, "Piecewise Linear Potential:");
    auto* layout = new QFormLayout;
    addFormRow(form, layout,
               "Regions:", makeIntegerField(form, QStringLiteral("rows"), shown.rows));
    addFormRow(form, layout, "Left-Side Voltage (eV):",
               makeRealField(form, QStringLiteral("leftVolt"), shown.leftVoltEv));
    addFormRow(form, layout, "Right-Side Voltage (eV):",
               makeRealField(form, QStringLiteral("rightVolt"), shown.rightVoltEv));
    addFormRow(form, layout, "Boundary length (Ang):",
               makeRealField(form, QStringLiteral("boundaryLength"), shown.boundaryLengthAng));
    addFormRow(form, layout, "Boundary Mass (me):",
               makeRealField(form, QStringLiteral("boundaryMass"), shown.boundaryMassMe));
    form.body->addLayout(layout);
    if (!runForm(form)) {
        return std::nullopt;
    }
    // Filled by position: the row count is an integer, the four values after it are real numbers,
    // and their order has to follow the members of the struct.
    return LinearPotentialValues{integerValue(form, QStringLiteral("rows")),
                                 realValue(form, QStringLiteral("leftVolt")),
                                 realValue(form, QStringLiteral("rightVolt")),
                                 realValue(form, QStringLiteral("boundaryLength")),
                                 realValue(form, QStringLiteral("boundaryMass"))};
}

std::optional<LinearPageValues> ShowLinearPageDialog(QWidget* parent,
                                                     const LinearPageValues& shown) {
    QDialog dialog(parent);
    // The caption depends on the rows of this page, not on those of the whole table, so it can
    // change from page to page.
    DialogForm form = makeForm(dialog, linearPageCaption(shown.rows.size()));
    std::vector<int> numbers;
    std::vector<std::vector<double>> values;
    for (const LinearPageRow& row : shown.rows) {
        numbers.push_back(row.row);
        // In the order of kLinearColumns: end position, potential at the start and at the end,
        // mass, interaction strength.
        values.push_back({row.zEndAng, row.vStartEv, row.vEndEv, row.massMe, row.strength});
    }
    addPageTable(form, kLinearColumns, numbers, values, shown.page, shown.pageCount);
    if (!runForm(form)) {
        return std::nullopt;
    }
    // As in ShowRegionPageDialog, what has no field stays as shown: the row numbers and the
    // position among the pages.
    LinearPageValues entered = shown;
    for (std::size_t r = 0; r < entered.rows.size(); ++r) {
        LinearPageRow& row = entered.rows[r];
        row.zEndAng = realValue(form, pageFieldName("position", r));
        row.vStartEv = realValue(form, pageFieldName("from", r));
        row.vEndEv = realValue(form, pageFieldName("to", r));
        row.massMe = realValue(form, pageFieldName("mass", r));
        // The column is named "interaction" although the member is called strength; the name has
        // to match the entry in kLinearColumns.
        row.strength = realValue(form, pageFieldName("interaction", r));
    }
    return entered;
}

// The boundary, mass and strength values that go with an imported structure; no file is read here.
std::optional<ImportParameterValues> ShowImportParametersDialog(
    QWidget* parent, const ImportParameterValues& shown) {
    QDialog dialog(parent);
    DialogForm form = makeForm(dialog, "Importing a potential structure");
    QGroupBox* group = makeGroup("Set Parameters:");
    auto* layout = new QFormLayout(group);
    addFormRow(form, layout, "Boundary Length (Ang):",
               makeRealField(form, QStringLiteral("boundaryLength"), shown.boundaryLengthAng));
    addFormRow(form, layout,
               "Effective Mass (me):", makeRealField(form, QStringLiteral("mass"), shown.massMe));
    addFormRow(form, layout, "Left Boundary Potential (eV)",
               makeRealField(form, QStringLiteral("leftVolt"), shown.leftVoltEv));
    addFormRow(form, layout, "Right Boundary Potential (eV):",
               makeRealField(form, QStringLiteral("rightVolt"), shown.rightVoltEv));
    addFormRow(form, layout, "Interaction Strength:",
               makeRealField(form, QStringLiteral("strength"), shown.strength));
    form.body->addWidget(group);
    if (!runForm(form)) {
        return std::nullopt;
    }
    // By position: length, mass, left potential, right potential, strength. This is also the order
    // of the rows on the form, so a new row needs its place in both.
    return ImportParameterValues{
        realValue(form, QStringLiteral("boundaryLength")), realValue(form, QStringLiteral("mass")),
        realValue(form, QStringLiteral("leftVolt")), realValue(form, QStringLiteral("rightVolt")),
        realValue(form, QStringLiteral("strength"))};
}
