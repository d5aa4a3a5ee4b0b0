#pragma once

// The pieces every dialog is built from: labels with mnemonics, numeric and text fields, radio
// groups, and the OK / Cancel buttons that check the numeric fields before the dialog closes.
// A field whose text is not a finite number (or lies outside its range) keeps the dialog open and
// shows a prompt under the field.

#include <QString>

#include <map>
#include <set>
#include <string>

class QButtonGroup;
class QDialog;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QRadioButton;
class QVBoxLayout;
class QWidget;

enum class NumberKind { Real, Integer };

struct NumberField {
    QLineEdit* edit = nullptr;
    QLabel* prompt = nullptr;  // hidden until the text is refused
    NumberKind kind = NumberKind::Real;
    double shownValue = 0;  // comes back exactly when the text is left as it was shown
    QString shownText;
    bool ranged = false;
    double minimum = 0;
    double maximum = 0;
};

// One open dialog: its window, the body its parts go into, the numeric fields by object name and
// the mnemonic letters already taken.
struct DialogForm {
    QDialog& dialog;
    QVBoxLayout* body = nullptr;
    std::map<QString, NumberField> numbers;
    std::set<QChar> mnemonics;
};

// Gives the dialog its caption and an empty vertical body.
DialogForm makeForm(QDialog& dialog, const char* caption);

// `text` with an '&' before its first letter or digit that no other label of the form uses, so
// that Alt + that letter reaches the control.
QString withMnemonic(DialogForm& form, const QString& text);

// A label with a mnemonic that moves the focus to `buddy` (none when buddy is null).
QLabel* makeLabel(DialogForm& form, const char* text, QWidget* buddy);
// A label without mnemonic: notes, column heads and numbers shown for orientation.
QLabel* makePlainLabel(const QString& text);
// A group box. Its controls carry their own mnemonics; a group whose field has no label of its own
// takes one on its title, which leads to the field.
QGroupBox* makeGroup(const char* title);
QGroupBox* makeGroupWithMnemonic(DialogForm& form, const char* title);

// A numeric field named `name`, showing a real with 15 significant digits or an integer. The
// returned widget holds the line edit and, below it, the prompt shown when its text is refused.
QWidget* makeRealField(DialogForm& form, const QString& name, double value);
QWidget* makeIntegerField(DialogForm& form, const QString& name, int value);
// A real field that also refuses values outside minimum..maximum.
QWidget* makeRangedRealField(DialogForm& form, const QString& name, double value, double minimum,
                             double maximum);
// A text field named `name` that holds at most `maxLength` characters.
QLineEdit* makeTextField(const QString& name, const std::string& text, int maxLength);

QRadioButton* makeRadio(DialogForm& form, const QString& name, const char* text,
                        QButtonGroup& group, int id);

// The field's value; only valid after runForm returned true.
double realValue(const DialogForm& form, const QString& name);
int integerValue(const DialogForm& form, const QString& name);
std::string textValue(const QLineEdit* edit);

// Adds OK and Cancel, runs the dialog modally and returns whether it closed with OK. Enter
// presses OK, Escape cancels. OK closes the dialog only when every numeric field holds a number.
bool runForm(DialogForm& form);

// The texts of the prompts under refused fields.
inline constexpr const char* kNotARealPrompt = "Please enter a number.";
inline constexpr const char* kNotAnIntegerPrompt = "Please enter an integer.";
