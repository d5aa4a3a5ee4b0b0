/*
 * Asks for the properties of a traveling or a localized wavepacket. Real numbers go into named
 * fields and are read back under the same names after the form is accepted, while the traveling
 * direction is kept by a button group and returned as the id of the checked button. The localized
 * packet adds a picture and two labels with small index digits that point to its endpoints.
 */
#include "app/dialogs/wavepacket_dialogs.h"

#include <QButtonGroup>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/dialogs/dialog_form.h"
#include "app/dialogs/pictures.h"

namespace {

void addFormRow(DialogForm& form, QFormLayout* layout, const char* label, QWidget* field) {
    layout->addRow(makeLabel(form, label, field), field);
}

// "z   (Ang):" with the index of the null point as a small text under the z.
QWidget* nullPointLabel(DialogForm& form, const char* index, QWidget* buddy) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeLabel(form, "z   (Ang):", buddy));
    QLabel* small = makePlainLabel(QString::fromUtf8(index));
    small->setObjectName(QStringLiteral("index") + QString::fromUtf8(index));
    QFont font = small->font();
    // Three quarters of the normal size: 9 points become 6.75.
    font.setPointSizeF(font.pointSizeF() * 0.75);
    small->setFont(font);
    // Measured after setFont, so the indent is the width of a "z" in the small font.
    small->setIndent(small->fontMetrics().horizontalAdvance(QLatin1Char('z')));
    layout->addWidget(small);
    return box;
}

}  // namespace

std::optional<TravelingPacketValues> ShowTravelingPacketDialog(QWidget* parent,
                                                               const TravelingPacketValues& shown) {
    QDialog dialog(parent);
    DialogForm form = makeForm(dialog, "Traveling Wavepacket Properties:");

    QGroupBox* spatial = makeGroup("Spatial Properties (Ang):");
    auto* spatialRows = new QFormLayout(spatial);
    addFormRow(form, spatialRows,
               "Center:", makeRealField(form, QStringLiteral("center"), shown.centerAng));
    addFormRow(form, spatialRows,
               "Width:", makeRealField(form, QStringLiteral("width"), shown.widthAng));
    form.body->addWidget(spatial);

    QGroupBox* energy = makeGroup("Energy Range (eV):");
    auto* energyRows = new QFormLayout(energy);
    addFormRow(form, energyRows,
               "Start:", makeRealField(form, QStringLiteral("start"), shown.eStartEv));
    addFormRow(form, energyRows,
               "Step:", makeRealField(form, QStringLiteral("step"), shown.eStepEv));
    addFormRow(form, energyRows,
               "Stop:", makeRealField(form, QStringLiteral("stop"), shown.eStopEv));
    form.body->addWidget(energy);

    QGroupBox* direction = makeGroup("Traveling Direction:");
    // A local object declared after the dialog, so it is destroyed before the dialog and its
    // buttons. It also makes the two radio buttons exclude each other.
    QButtonGroup directions;
    auto* directionRows = new QHBoxLayout(direction);
    directionRows->addWidget(makeRadio(form, QStringLiteral("right"), "Right", directions, 0));
    directionRows->addWidget(makeRadio(form, QStringLiteral("left"), "Left", directions, 1));
    directionRows->addStretch();
    // Any direction other than 1 selects Right, so one button is checked from the start and
    // checkedId gives 0 or 1, not the -1 of a group without a choice.
    directions.button(shown.direction == 1 ? 1 : 0)->setChecked(true);
    form.body->addWidget(direction);

    if (!runForm(form)) {
        return std::nullopt;
    }
    // Filled by position: center, width, then start, step and stop of the energy range, and the
    // direction last.
    return TravelingPacketValues{
        realValue(form, QStringLiteral("center")), realValue(form, QStringLiteral("width")),
        realValue(form, QStringLiteral("start")),  realValue(form, QStringLiteral("step")),
        realValue(form, QStringLiteral("stop")),   directions.checkedId()};
}

std::optional<LocalizedPacketValues> ShowLocalizedPacketDialog(QWidget* parent,
                                                               const LocalizedPacketValues& shown) {
    QDialog dialog(parent);
    DialogForm form = makeForm(dialog, "Localized Wavepacket:");
    form.body->addWidget(
        makePlainLabel(QStringLiteral("The endpoints of the sine wave localized wavepacket.")));
    form.body->addWidget(new SinePacketPicture);

    auto* grid = new QGridLayout;
    // Both fields are made before the grid is filled, because each label needs its field as the
    // target.
    QWidget* z1 = makeRealField(form, QStringLiteral("z1"), shown.z1Ang);
    QWidget* z2 = makeRealField(form, QStringLiteral("z2"), shown.z2Ang);
    // Top alignment keeps the "z" line level with its field, although the index below makes the
    // label box taller.
    grid->addWidget(nullPointLabel(form, "1", z1), 0, 0, Qt::AlignTop);
    grid->addWidget(z1, 0, 1, Qt::AlignTop);
    grid->addWidget(nullPointLabel(form, "2", z2), 1, 0, Qt::AlignTop);
    grid->addWidget(z2, 1, 1, Qt::AlignTop);
    form.body->addLayout(grid);

    if (!runForm(form)) {
        return std::nullopt;
    }
    // The endpoints are returned as entered; they are not sorted, so z1 may be the larger one.
    return LocalizedPacketValues{realValue(form, QStringLiteral("z1")),
                                 realValue(form, QStringLiteral("z2"))};
}
