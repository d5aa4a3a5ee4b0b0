/*
 * Puts up the modal boxes and file dialogs and turns their outcome into plain values. Both file
 * choosers go through chooseFile, where the accept mode alone separates opening from saving. Text
 * arrives as std::string, is converted to QString for Qt, and a chosen path is converted back.
 */
#include "app/dialogs/message_boxes.h"

#include <QFileDialog>
#include <QMessageBox>

#include "app/dialogs/file_filters.h"

namespace {

std::optional<std::string> chooseFile(QWidget* parent, const FileDialogRequest& request,
                                      QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, QString::fromStdString(request.title));
    dialog.setObjectName(mode == QFileDialog::AcceptOpen ? QStringLiteral("openFileDialog")
                                                         : QStringLiteral("saveFileDialog"));
    dialog.setAcceptMode(mode);
    // Opening demands a file that exists; saving also takes a name that is not there yet.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    const std::string filter = qtFileFilter(request.filter);
    // With no filter set, the dialog keeps Qt's default and lists all files.
    if (!filter.empty()) {
        dialog.setNameFilter(QString::fromStdString(filter));
    }
    // Qt appends this suffix to a typed name that has none.
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    if (!request.initialName.empty()) {
        dialog.selectFile(QString::fromStdString(request.initialName));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst().toStdString();
}

}  // namespace

void ShowMessage(QWidget* parent, const std::string& text) {
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kMessageBoxCaption),
                    QString::fromStdString(text), QMessageBox::Ok, parent);
    // Plain text keeps Qt from reading a message that contains tags as rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

YesNoCancel AskYesNoCancel(QWidget* parent, const std::string& text) {
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(kMessageBoxCaption),
                    QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    // Escape and closing the window then count as Cancel, which the default case below returns.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return YesNoCancel::Yes;
        case QMessageBox::No:
            return YesNoCancel::No;
        default:
            return YesNoCancel::Cancel;
    }
}

std::optional<std::string> ChooseFileToOpen(QWidget* parent, const FileDialogRequest& request) {
    return chooseFile(parent, request, QFileDialog::AcceptOpen);
}

std::optional<std::string> ChooseFileToSave(QWidget* parent, const FileDialogRequest& request) {
    return chooseFile(parent, request, QFileDialog::AcceptSave);
}
