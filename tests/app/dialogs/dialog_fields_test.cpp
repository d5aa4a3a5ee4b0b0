// What every dialog shares: the fields refuse text that is not a number, a value confirmed
// unchanged comes back exactly, every field is reached by Tab, mnemonics do not collide, and the
// texts are the program's own.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <functional>
#include <map>
#include <set>

#include "app/dialogs/number_entry.h"
#include "app/dialogs/qt_dialogs.h"
#include "dialogs_harness.h"
#include "setup/bias_resolution_defaults.h"
#include "views/print_page.h"

namespace {

// Checks the dialogs by opening them for real and working them from the keyboard. The table from
// everyDialog feeds two tests, which open each dialog in turn, inspect its widgets and leave with
// Escape. The other dialog tests type into named fields, confirm with Enter and compare the
// returned values. In each of them the keyboard step is queued before the dialog opens, because
// the opening call returns only when the dialog is closed. The number parser is tested directly,
// without a dialog.
QString withoutMnemonic(QString text) {
    return text.remove(QLatin1Char('&'));
}

// Every text a window shows in labels, group titles and buttons, without mnemonic marks.
std::set<QString> textsOf(QWidget& window) {
    // A set, so a text shown twice, such as one heading over two columns, still counts once and
    // the caller can expect a count of exactly 1.
    std::set<QString> texts;
    for (QLabel* label : window.findChildren<QLabel*>()) {
        texts.insert(withoutMnemonic(label->text()));
    }
    for (QGroupBox* group : window.findChildren<QGroupBox*>()) {
        texts.insert(withoutMnemonic(group->title()));
    }
    // QAbstractButton is the common base of push buttons, radio buttons and check boxes, so the
    // choices of a dialog are covered along with OK and Cancel.
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        texts.insert(withoutMnemonic(button->text()));
    }
    return texts;
}

// The mnemonic letters of the window that more than one control uses.
std::set<QChar> sharedMnemonics(QWidget& window) {
    std::map<QChar, int> uses;
    auto count = [&uses](const QString& text) {
        // A text without a mnemonic gives a null letter, which must not be counted, or all plain
        // labels would seem to share one.
        const QChar letter = mnemonicOf(text);
        if (!letter.isNull()) {
            ++uses[letter];
        }
    };
    for (QLabel* label : window.findChildren<QLabel*>()) {
        count(label->text());
    }
    for (QGroupBox* group : window.findChildren<QGroupBox*>()) {
        count(group->title());
    }
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        count(button->text());
    }
    std::set<QChar> shared;
    for (const auto& [letter, n] : uses) {
        // Two labels marked with the same letter bring its count to 2 and put it in the result; a
        // letter used once stays out.
        if (n > 1) {
            shared.insert(letter);
        }
    }
    return shared;
}

// Every editable field of the window is reached by Tab from the first one.
void expectEveryFieldReachedByTab(QWidget& window) {
    std::set<QWidget*> fields;
    // A spin box contains a line edit of its own. It is left out here and the spin box is added
    // below, so that one field is not expected twice. Read-only and hidden edits are left out too,
    // as nothing can be typed into them.
    for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
        if (!edit->isReadOnly() && edit->isVisibleTo(&window) &&
            qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) == nullptr) {
            fields.insert(edit);
        }
    }
    for (QAbstractSpinBox* spin : window.findChildren<QAbstractSpinBox*>()) {
        fields.insert(spin);
    }
    std::set<QWidget*> reached;
    // Ends as soon as all fields have been seen. The limit of 100 presses makes a field that Tab
    // never reaches a failed check instead of an endless loop.
    for (int i = 0; i < 100 && reached.size() < fields.size(); ++i) {
        QWidget* focus = window.focusWidget();
        // Where the focus is reported on the line edit inside a spin box, it is traced back to the
        // spin box, which is what the set of fields holds.
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(focus != nullptr ? focus->parentWidget()
                                                                          : nullptr)) {
            focus = spin;
        }
        // Buttons and other controls on the Tab path are passed over; only expected fields count
        // towards the end of the loop.
        if (fields.count(focus) != 0) {
            reached.insert(focus);
        }
        // When nothing has the focus yet, the key goes to the window itself, so that Tab can still
        // start the round.
        QTest::keyClick(window.focusWidget() != nullptr ? window.focusWidget() : &window,
                        Qt::Key_Tab);
    }
    // Checks the fields one by one, so that a failure names each field left out and not just a
    // wrong total.
    for (QWidget* field : fields) {
        EXPECT_EQ(reached.count(field), 1u)
            << "not reached by Tab: " << field->objectName().toStdString();
    }
}

// Compared as a whole with the text of one label, so the line breaks and the spelling here must
// match what the dialog shows.
const char* const kPhotonNotice =
    "The following dialog boxes will ask for\nthe photon flux for each region indicated\nint "
    "the Quantum Structure.";

// One dialog of the table. The texts are written without mnemonic marks, since textsOf strips
// them, and the open function returns only after a queued step has closed the dialog.
struct DialogCase {
    const char* caption;
    std::vector<const char*> texts;  // some of the texts the dialog must show
    std::function<void(QtDialogs&)> open;
};

// Builds the table anew for each caller. The page dialogs get rows to show, while most of the
// others open with default values. The lambdas capture their page by value, because the local
// variables are gone by the time a test calls them.
std::vector<DialogCase> everyDialog() {
    RegionPageValues regionPage;
    regionPage.rows = {{1, 10000, 0, 0, 0, 0.067}, {2, 10200, 0, 1, 0, 0.067}};
    LinearPageValues linearPage;
    linearPage.rows = {{1, 10200, 0, 0, 0.067, 0}};
    StrengthPageValues strengthPage;
    // The position of the third row, 10350, is among the texts expected below, which shows that
    // the row values themselves reach the screen.
    strengthPage.rows = {{1, 10000, 0, 0, 0}, {2, 10200, 0, 1, 0}, {3, 10350, 0.05, 1, 0.05}};
    return {
        {"Number of Barriers / Wells",
         {"Enter number of barriers (wells):"},
         [](QtDialogs& d) { d.barrierCount({}); }},
        {"Quantum Structure:", {"Number of Regions:"}, [](QtDialogs& d) { d.regionCount({5}); }},
        {"Quantum Structure:",
         {"Region:", "Position (Ang):", "Potential (eV):", "Start:", "Step:", "Stop:", "Mass (me):",
          "Page 1 of 1"},
         [regionPage](QtDialogs& d) { d.regionPage(regionPage); }},
        {"Piecewise Linear Potential:",
         {"Regions:", "Left-Side Voltage (eV):", "Right-Side Voltage (eV):",
          "Boundary length (Ang):", "Boundary Mass (me):"},
         [](QtDialogs& d) { d.linearPotential({}); }},
        {"Piecewise-Linear Potential:",
         {"Region:", "Position (Ang):", "Potential (eV):", "From:", "To:", "Mass (me):",
          "Interaction:"},
         [linearPage](QtDialogs& d) { d.linearPage(linearPage); }},
        {"Importing a potential structure",
         {"Set Parameters:", "Boundary Length (Ang):", "Effective Mass (me):",
          "Left Boundary Potential (eV)",
          "Right Boundary Potential (eV):", "Interaction Strength:"},
         [](QtDialogs& d) { d.importParameters({}); }},
        {"Traveling Wavepacket Properties:",
         {"Spatial Properties (Ang):", "Center:", "Width:", "Energy Range (eV):",
          "Traveling Direction:", "Right", "Left"},
         [](QtDialogs& d) { d.travelingPacket({}); }},
        {"Localized Wavepacket:",
         {"The endpoints of the sine wave localized wavepacket.", "z   (Ang):", "1", "2"},
         [](QtDialogs& d) { d.localizedPacket({}); }},
        {"Phonon Scattering:",
         {"Phonon Energy Range (eV):", "Temperature (K):", "Interaction Strength for device:",
          "Set strength for each region", "Set Global Parameter", "Don't change the values.",
          "Global Interation:"},
         [](QtDialogs& d) { d.phonon({}); }},
        {"Photon Scattering:",
         {"Photon Energy Range (eV):", "Pulse characteristics (fs):", "Width:",
          "Width=0 for\ncontinuous scattering.", "Interaction System:", "Length of cube (Ang):",
          "Dielectric constant:", "Accept the values in the next few dialogs.", kPhotonNotice},
         [](QtDialogs& d) { d.photon({}); }},
        {"Electron-Electron Interaction:",
         {"Electron-Electron Interaction:", "One-Electron Problem", "Two-Electron Problem",
          "Relative spatial period of Vee: ", "Dielectric Constant:",
          "Number of Localized Electrons:"},
         [](QtDialogs& d) { d.electronInteraction({}); }},
        {"Interaction Strength:",
         {"Region:", "Position (Ang):", "Interaction Strength:", "Start:", "Step:", "Stop:",
          "10350"},
         [strengthPage](QtDialogs& d) { d.strengthPage(strengthPage); }},
        {"Applied Voltage:",
         {"Set the range of the external bias (V):", "Start:", "Step:", "Stop:"},
         [](QtDialogs& d) { d.appliedVoltage({}); }},
        {"Resolution:",
         {"Enter Resolutions for Calculations:", "Spatial (Ang):", "Temporal (fs):"},
         [](QtDialogs& d) { d.resolution({}); }},
        {"Default Settings:",
         {"Quantum Structure:", "Well Width (Ang):", "Barrier Width (Ang):",
          "Boundary Width (Ang):", "Transport Region (Ang):", "Barrier Mass (me):",
          "Well Mass (me):", "Band Discontinuity (eV):", "Interaction Strength:", "Well:",
          "Barrier:", "Integral covers entire region. Default only half region."},
         [](QtDialogs& d) { d.defaultSettings({}); }},
        {"New probability density graph:",
         {"From (Ang):", "To (Ang):", "Title of Graph:", "Wavefunction Component:", "| 2 >",
          "| 0 >", "| 1 >", "Total"},
         [](QtDialogs& d) { d.newDensityGraph({}); }},
        {"New Charge Graph:",
         {"From (Ang):", "To (Ang):", "Display Time (fs):", "Title of Graph:",
          "If saving, enter the series name:"},
         [](QtDialogs& d) { d.newRegionGraph({}); }},
        {"New current graph:",
         {"Location (Ang):", "Display Time (fs):", "Title of Graph:",
          "If saving, enter the series name:"},
         [](QtDialogs& d) { d.newCurrentGraph({}); }},
        {"Create a new energy spectrum graph:",
         {"From (eV):", "To (eV):", "Number of Points:", "Temporal Multiple:", "Spatial Multiple:",
          "Type of Energy Spectrum:", "Initial Incident", "Reflected", "Transmitted",
          "If saving, enter series name:"},
         [](QtDialogs& d) { d.newSpectrumGraph({}); }},
        {"Print Graph Properties:",
         {"Caption:", "Caption of Graph:", "Margins (Inches):", "Left:", "Right:", "Top:",
          "Bottom:", "Size of Graph:"},
         [](QtDialogs& d) { d.printGraphProperties({}); }},
        {"Project Note:", {"Enter a project note:"}, [](QtDialogs& d) { d.projectNote(""); }},
    };
}

}  // namespace

TEST(DialogFields, EveryDialogShowsItsTextsWithDistinctMnemonicsAndEveryFieldOnTheTabPath) {
    QtDialogs dialogs(nullptr);
    for (const DialogCase& c : everyDialog()) {
        SCOPED_TRACE(c.caption);
        // The driver lives for one dialog only, so a step cannot be left over for the next one.
        KeyboardDriver keys;
        keys.then([&c](QWidget& w) {
            EXPECT_EQ(w.windowTitle().toStdString(), c.caption);
            const std::set<QString> texts = textsOf(w);
            for (const char* text : c.texts) {
                // An expectation and not an assertion: all missing texts of a dialog are reported
                // in one run, and the step still gets to the Escape that closes it.
                EXPECT_EQ(texts.count(QString::fromUtf8(text)), 1u) << "missing: " << text;
            }
            EXPECT_TRUE(sharedMnemonics(w).empty());
            expectEveryFieldReachedByTab(w);
            // Leaves without confirming; the result of the dialog is not used by this test.
            pressEscape(w);
        });
        c.open(dialogs);
    }
}

TEST(DialogFields, TextThatIsNoNumberKeepsTheDialogOpenWithAPrompt) {
    DialogsHarness h;
    h.project.voltStart = 0;
    h.project.voltStep = 0.1;
    h.project.voltStop = 0.3;
    h.keys.then([](QWidget& w) {
        // One entry for each way to fail: no digits at all, a number with a letter after it, an
        // empty field, a word that some parsers take for infinity, and a value beyond the range of
        // a double, which ends near 1.8e308.
        for (const char* typed : {"abc", "0.1x", "", "inf", "1e999"}) {
            SCOPED_TRACE(typed);
            typeInto(w, QStringLiteral("step"), QString::fromUtf8(typed));
            pressEnter(w);
            ASSERT_TRUE(w.isVisible());
            auto* prompt = w.findChild<QLabel*>(QStringLiteral("stepPrompt"));
            ASSERT_NE(prompt, nullptr);
            EXPECT_TRUE(prompt->isVisible());
            EXPECT_EQ(prompt->text(), QStringLiteral("Please enter a number."));
            ASSERT_NE(w.focusWidget(), nullptr);
            // The focus has to be back in the refused field, so that the user can correct it at
            // once.
            EXPECT_EQ(w.focusWidget()->objectName(), QStringLiteral("step"));
        }
        // After five refusals a valid entry must still be accepted. The step 0.05 divides the
        // range from 0 to 0.3 evenly, into six steps.
        typeInto(w, QStringLiteral("step"), QStringLiteral("0.05"));
        pressEnter(w);
    });
    SetAppliedVoltage(h.setup);
    // The refusals were shown by the prompt inside the dialog, so no message box may have been
    // recorded.
    EXPECT_TRUE(h.keys.messages.empty());
    EXPECT_EQ(h.project.voltStep, 0.05);
    EXPECT_EQ(h.project.voltStop, 0.3);
}

TEST(DialogFields, ValuesConfirmedUnchangedComeBackExactly) {
    QtDialogs dialogs(nullptr);
    KeyboardDriver keys;
    keys.then([](QWidget& w) {
        auto* start = w.findChild<QLineEdit*>(QStringLiteral("start"));
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->text(), QStringLiteral("0.3"));  // 15 significant digits
        pressEnter(w);
    });
    // Values that their displayed text cannot carry. The sum 0.1 + 0.2 is 0.30000000000000004 as a
    // double but shows as 0.3 at 15 digits, so reading the text back would give a different
    // number. An untouched field must therefore return the value it was given.
    const TravelingPacketValues shown{7000.123456789012, 1.0 / 3.0, 0.1 + 0.2, 1e-5, 2.5e-7, 1};
    const auto entered = dialogs.travelingPacket(shown);
    ASSERT_TRUE(entered);
    // These comparisons are exact on purpose; a tolerance would hide the loss of the last digits.
    EXPECT_EQ(entered->centerAng, shown.centerAng);
    EXPECT_EQ(entered->widthAng, shown.widthAng);
    EXPECT_EQ(entered->eStartEv, shown.eStartEv);
    EXPECT_EQ(entered->eStepEv, shown.eStepEv);
    EXPECT_EQ(entered->eStopEv, shown.eStopEv);
    EXPECT_EQ(entered->direction, 1);
}

TEST(DialogFields, PrintSizeFollowsTheMargins) {
    QtDialogs dialogs(nullptr);
    KeyboardDriver keys;
    keys.then([](QWidget& w) {
        auto* size = w.findChild<QLineEdit*>(QStringLiteral("size"));
        ASSERT_NE(size, nullptr);
        EXPECT_EQ(size->text(), QStringLiteral("6\" by 6\""));
        // The width shrinks by what the margin gains. With the right margin at 1 inch, a left
        // margin of 2 leaves 8 - 2 - 1 = 5.
        typeInto(w, QStringLiteral("left"), QStringLiteral("2"));
        EXPECT_EQ(size->text(), QStringLiteral("5\" by 6\""));
        typeInto(w, QStringLiteral("bottom"), QStringLiteral("x"));
        EXPECT_EQ(size->text(), QStringLiteral("5\" by 6\""));  // kept while not a number
        // Height and bottom margin add up to 9.5 while the top margin stays as it is: 9.5 - 4.25 =
        // 5.25. The width keeps the 5 from the earlier change.
        typeInto(w, QStringLiteral("bottom"), QStringLiteral("4.25"));
        EXPECT_EQ(size->text(), QStringLiteral("5\" by 5.25\""));
        typeInto(w, QStringLiteral("caption"), QStringLiteral("Barrier run"));
        pressEnter(w);  // OK, although Tab has passed the Cancel button on the way
    });
    const auto entered = dialogs.printGraphProperties({});
    ASSERT_TRUE(entered);
    EXPECT_EQ(entered->caption, "Barrier run");
    EXPECT_EQ(entered->leftIn, 2);
    EXPECT_EQ(entered->rightIn, 1);
    EXPECT_EQ(entered->bottomIn, 4.25);
}

TEST(NumberEntry, AcceptsDecimalNumbersOnly) {
    // An empty optional means that the text must be refused, so one row can be valid as a real
    // number and refused as an integer.
    struct Case {
        const char* text;
        std::optional<double> real;
        std::optional<int> integer;
    };
    // Spaces around a number and zeros in front of an exponent are accepted. The comma is no
    // decimal sign, and hexadecimal, nan and inf are refused although strtod would read them.
    // 1e400 is too large for a double; 99999999999 fits a double but not a 32-bit int, which ends
    // at 2147483647.
    const Case cases[] = {
        {"0.025", 0.025, std::nullopt},
        {" -1e-005 ", -1e-5, std::nullopt},
        {"+12", 12, 12},
        {".5", 0.5, std::nullopt},
        {"-7", -7, -7},
        {"", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"1.5.2", std::nullopt, std::nullopt},
        {"1,5", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
        {"-inf", std::nullopt, std::nullopt},
        {"1e400", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
        {"+-1", std::nullopt, std::nullopt},
        {"99999999999", 99999999999.0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Comparing the optionals covers both questions at once, whether the text was accepted and
        // which value it gave.
        EXPECT_EQ(parseRealEntry(c.text), c.real);
        EXPECT_EQ(parseIntegerEntry(c.text), c.integer);
    }
}

// Alt + the underlined letter of a label or a group title moves the focus into its field; a
// letter two controls share reaches each at one of two presses.
TEST(DialogFields, EveryMnemonicOfALabelOrGroupMovesTheFocusToItsField) {
    QtDialogs dialogs(nullptr);
    for (const DialogCase& c : everyDialog()) {
        SCOPED_TRACE(c.caption);
        KeyboardDriver keys;
        keys.then([](QWidget& w) {
            std::vector<std::pair<QString, QWidget*>> targets;  // the mnemonic's text, its field
            for (QLabel* label : w.findChildren<QLabel*>()) {
                if (!mnemonicOf(label->text()).isNull()) {
                    // The buddy is the widget Qt focuses for the label's mnemonic. A label without
                    // one is listed with a null pointer, so that the assertion below reports it
                    // instead of passing it over.
                    targets.emplace_back(label->text(), label->buddy());
                }
            }
            for (QGroupBox* group : w.findChildren<QGroupBox*>()) {
                if (!mnemonicOf(group->title()).isNull()) {
                    // A group box is its own target. The focus lands on a control inside it, which
                    // is why inField also accepts descendants.
                    targets.emplace_back(group->title(), group);
                }
            }
            for (const auto& [text, field] : targets) {
                SCOPED_TRACE(text.toStdString());
                ASSERT_NE(field, nullptr) << "a mnemonic that leads nowhere";
                // The pointer is captured under a new name binding because C++17 does not let a
                // lambda capture a structured binding directly.
                const auto inField = [&w, field = field] {
                    QWidget* focus = w.focusWidget();
                    return focus != nullptr && (focus == field || field->isAncestorOf(focus));
                };
                // Start from a control elsewhere: the dialog's OK button.
                for (QAbstractButton* button : w.findChildren<QAbstractButton*>()) {
                    if (button->text() == QStringLiteral("OK") || button->text() == "&OK") {
                        // Without this the focus could still be in the target from the round
                        // before, and the loop below would then succeed without a single press.
                        button->setFocus();
                    }
                }
                // When two controls share a letter, Qt moves the focus between them press by
                // press, so the second press reaches the one that the first did not. A letter of
                // its own needs one press.
                for (int press = 0; press < 2 && !inField(); ++press) {
                    QTest::keyClick(w.focusWidget() != nullptr ? w.focusWidget() : &w,
                                    mnemonicOf(text).toLatin1(), Qt::AltModifier);
                }
                EXPECT_TRUE(inField())
                    << "focus on "
                    << (w.focusWidget() != nullptr ? w.focusWidget()->objectName().toStdString()
                                                   : std::string("nothing"));
            }
            pressEscape(w);
        });
        c.open(dialogs);
    }
}

// New Charge Graph: Alt+D 9 Alt+T 8 gives the display time 9 fs and the end 8 Å, the start as
// it was.
TEST(DialogFields, DigitsTypedAfterAMnemonicGoIntoItsField) {
    QtDialogs dialogs(nullptr);
    KeyboardDriver keys;
    keys.then([](QWidget& w) {
        // The first character of each pair is pressed with Alt, the second without: "d9" is Alt+D
        // followed by a plain 9.
        for (const char* keys : {"d9", "t8"}) {
            QTest::keyClick(w.focusWidget() != nullptr ? w.focusWidget() : &w, keys[0],
                            Qt::AltModifier);
            // The focus is asked for again, since the mnemonic has just moved it; the digit has to
            // go to the new field.
            QTest::keyClick(w.focusWidget() != nullptr ? w.focusWidget() : &w, keys[1]);
        }
        pressEnter(w);
    });
    RegionGraphValues shown;
    shown.fromAng = 11550;
    shown.toAng = 20000;
    shown.spanFs = 2000;
    const std::optional<RegionGraphValues> entered = dialogs.newRegionGraph(shown);
    ASSERT_TRUE(entered.has_value());
    EXPECT_EQ(entered->fromAng, 11550);
    // The typed 8 has replaced the 20000 and not been added to it, so the mnemonic must leave the
    // field's old text selected. The end now lies before the start at 11550, and the dialog
    // returns both as they stand, without comparing them.
    EXPECT_EQ(entered->toAng, 8);
    EXPECT_EQ(entered->spanFs, 9);
}
