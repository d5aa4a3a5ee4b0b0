#include "app/dialogs/dialog_form.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/dialogs/number_entry.h"
#include "model/number_text.h"

namespace {

QString rangePrompt(const NumberField& field) {
    return QStringLiteral("Please enter a number between %1 and %2.")
        .arg(QString::fromStdString(formatReal(field.minimum)),
             QString::fromStdString(formatReal(field.maximum)));
}

// The prompt for the field's text, or an empty text when the field holds an acceptable value.
QString refusal(const NumberField& field) {
    const std::string text = field.edit->text().toStdString();
    if (field.kind == NumberKind::Integer) {
        return parseIntegerEntry(text) ? QString() : QString(kNotAnIntegerPrompt);
    }
    const std::optional<double> value = parseRealEntry(text);
    if (!value) {
        return kNotARealPrompt;
    }
    if (field.ranged && (*value < field.minimum || *value > field.maximum)) {
        return rangePrompt(field);
    }
    return {};
}

QWidget* addNumberField(DialogForm& form, const QString& name, NumberField field) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    field.edit = new QLineEdit(field.shownText);
    field.edit->setObjectName(name);
    // Wide enough for a real of 15 significant digits with its sign.
    field.edit->setMinimumWidth(
        field.edit->fontMetrics().horizontalAdvance(QStringLiteral("-0.00000000000000")) +
        field.edit->fontMetrics().averageCharWidth() * 2);
    field.prompt = new QLabel;
    field.prompt->setObjectName(name + QStringLiteral("Prompt"));
    field.prompt->setStyleSheet(QStringLiteral("color: #b00000;"));
    field.prompt->setWordWrap(true);
    field.prompt->hide();
    layout->addWidget(field.edit);
    layout->addWidget(field.prompt);
    // A field the user corrects loses its prompt at once.
    QObject::connect(field.edit, &QLineEdit::textEdited, field.prompt, &QLabel::hide);
    box->setFocusProxy(field.edit);
    form.numbers[name] = field;
    return box;
}

// Checks every numeric field; shows the prompt of each refused one and puts the focus, with the
// text selected, into the first of them. Returns whether all were accepted.
bool acceptNumbers(DialogForm& form) {
    QLineEdit* first = nullptr;
    for (auto& [name, field] : form.numbers) {
        const QString prompt = refusal(field);
        field.prompt->setText(prompt);
        field.prompt->setVisible(!prompt.isEmpty());
        if (!prompt.isEmpty() && first == nullptr) {
            first = field.edit;
        }
    }
    if (first == nullptr) {
        return true;
    }
    // The first refused field in the order the user tabs through the dialog.
    for (QWidget* w = form.dialog.nextInFocusChain(); w != &form.dialog;
         w = w->nextInFocusChain()) {
        auto* edit = qobject_cast<QLineEdit*>(w);
        if (edit != nullptr && form.numbers.count(edit->objectName()) != 0 &&
            form.numbers[edit->objectName()].prompt->isVisible()) {
            first = edit;
            break;
        }
    }
    first->setFocus(Qt::OtherFocusReason);
    first->selectAll();
    return false;
}

}  // namespace

DialogForm makeForm(QDialog& dialog, const char* caption) {
    dialog.setWindowTitle(QString::fromUtf8(caption));
    DialogForm form{dialog, nullptr, {}, {}};
    form.body = new QVBoxLayout(&dialog);
    form.body->setSizeConstraint(QLayout::SetFixedSize);
    return form;
}

QString withMnemonic(DialogForm& form, const QString& text) {
    const auto mark = [&form, &text](int i) {
        form.mnemonics.insert(text[i].toLower());
        QString marked = text;
        marked.insert(i, QLatin1Char('&'));
        return marked;
    };
    const auto free = [&form, &text](int i) {
        return text[i].isLetterOrNumber() && form.mnemonics.count(text[i].toLower()) == 0;
    };
    // The first letter of a word, else any letter not taken yet.
    for (int i = 0; i < text.size(); ++i) {
        if (free(i) && (i == 0 || !text[i - 1].isLetterOrNumber())) {
            return mark(i);
        }
    }
    for (int i = 0; i < text.size(); ++i) {
        if (free(i)) {
            return mark(i);
        }
    }
    // Every letter is taken: share the first one; Qt then moves between the controls that share
    // it at each press.
    for (int i = 0; i < text.size(); ++i) {
        if (text[i].isLetterOrNumber()) {
            return mark(i);
        }
    }
    return text;
}

QLabel* makeLabel(DialogForm& form, const char* text, QWidget* buddy) {
    const QString plain = QString::fromUtf8(text);
    auto* label = new QLabel(buddy != nullptr ? withMnemonic(form, plain) : plain);
    if (buddy != nullptr) {
        // A label's mnemonic focuses its buddy only when the buddy takes the focus itself: a
        // field's box hands the focus on to its edit, so the edit is the buddy.
        while (buddy->focusProxy() != nullptr) {
            buddy = buddy->focusProxy();
        }
        label->setBuddy(buddy);
    } else {
        label->setTextFormat(Qt::PlainText);
    }
    return label;
}

QLabel* makePlainLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QGroupBox* makeGroup(const char* title) {
    auto* group = new QGroupBox(QString::fromUtf8(title));
    return group;
}

QGroupBox* makeGroupWithMnemonic(DialogForm& form, const char* title) {
    return new QGroupBox(withMnemonic(form, QString::fromUtf8(title)));
}

QWidget* makeRealField(DialogForm& form, const QString& name, double value) {
    NumberField field;
    field.kind = NumberKind::Real;
    field.shownValue = value;
    field.shownText = QString::fromStdString(formatRealForDialog(value));
    return addNumberField(form, name, field);
}

QWidget* makeRangedRealField(DialogForm& form, const QString& name, double value, double minimum,
                             double maximum) {
    QWidget* box = makeRealField(form, name, value);
    NumberField& field = form.numbers[name];
    field.ranged = true;
    field.minimum = minimum;
    field.maximum = maximum;
    return box;
}

QWidget* makeIntegerField(DialogForm& form, const QString& name, int value) {
    NumberField field;
    field.kind = NumberKind::Integer;
    field.shownValue = value;
    field.shownText = QString::number(value);
    return addNumberField(form, name, field);
}

QLineEdit* makeTextField(const QString& name, const std::string& text, int maxLength) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    edit->setText(QString::fromStdString(text));
    return edit;
}

QRadioButton* makeRadio(DialogForm& form, const QString& name, const char* text,
                        QButtonGroup& group, int id) {
    auto* radio = new QRadioButton(withMnemonic(form, QString::fromUtf8(text)));
    radio->setObjectName(name);
    group.addButton(radio, id);
    return radio;
}

double realValue(const DialogForm& form, const QString& name) {
    const NumberField& field = form.numbers.at(name);
    if (field.edit->text() == field.shownText) {
        return field.shownValue;
    }
    return parseRealEntry(field.edit->text().toStdString()).value_or(field.shownValue);
}

int integerValue(const DialogForm& form, const QString& name) {
    const NumberField& field = form.numbers.at(name);
    return parseIntegerEntry(field.edit->text().toStdString())
        .value_or(static_cast<int>(field.shownValue));
}

std::string textValue(const QLineEdit* edit) {
    return edit->text().toStdString();
}

bool runForm(DialogForm& form) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    form.body->addWidget(buttons);
    // Made the default once inside the dialog, so that Enter stays OK after Tab has passed
    // the Cancel button.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &form.dialog, [&form] {
        if (acceptNumbers(form)) {
            form.dialog.accept();
        }
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &form.dialog, &QDialog::reject);
    return form.dialog.exec() == QDialog::Accepted;
}
