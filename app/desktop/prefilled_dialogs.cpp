/*
 * Runs the modal message, question, file and note boxes and turns their Qt results into the
 * program's own types. Opening and saving share one routine and differ only in the accept mode. A
 * dismissed file or note box comes back as an empty optional, which callers can tell from an
 * accepted empty text. Strings cross between Qt and the program as UTF-8.
 */
#include "app/desktop/prefilled_dialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include "model/text_limits.h"

namespace {

constexpr const char* kAppName = "Zelmora";

std::optional<std::string> RunFileDialog(QWidget* parent, const FileDialogRequest& request,
                                         QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, QString::fromStdString(request.title));
    dialog.setAcceptMode(mode);
    // Opening needs a file that exists; saving must also take a name that does not exist yet.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setNameFilters({QString::fromStdString(QtNameFilter(request.filter)), "All files (*)"});
    // Qt adds this only to a name typed without a suffix of its own.
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    if (!request.initialName.empty()) {
        dialog.selectFile(QString::fromStdString(request.initialName));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front().toStdString();
}

}  // namespace

// A filter without a bar is returned whole, since find() then gives npos.
std::string QtNameFilter(const std::string& filter) {
    return filter.substr(0, filter.find('|'));
}

void PrefilledDialogs::message(const std::string& text) {
    QMessageBox::information(parent_, kAppName, QString::fromStdString(text));
}

YesNoCancel PrefilledDialogs::askYesNoCancel(const std::string& text) {
    const auto answer = QMessageBox::question(
        parent_, kAppName, QString::fromStdString(text),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Yes) {
        return YesNoCancel::Yes;
    }
    // Escape and the title bar's close button end here as Cancel, so dismissing the box never
    // picks an answer.
    return answer == QMessageBox::No ? YesNoCancel::No : YesNoCancel::Cancel;
}

std::optional<std::string> PrefilledDialogs::openFile(const FileDialogRequest& request) {
    return RunFileDialog(parent_, request, QFileDialog::AcceptOpen);
}

std::optional<std::string> PrefilledDialogs::saveFile(const FileDialogRequest& request) {
    return RunFileDialog(parent_, request, QFileDialog::AcceptSave);
}

std::optional<std::string> PrefilledDialogs::projectNote(const std::string& note) {
    bool ok = false;
    const QString text = QInputDialog::getText(parent_, kNoteDialogCaption,
                                               "Enter a project note:", QLineEdit::Normal,
                                               QString::fromStdString(note), &ok);
    // The flag, not the text, tells a cancel: an accepted empty note is returned as an empty
    // string.
    if (!ok) {
        return std::nullopt;
    }
    // The input box sets no length limit, so the note is cut after it is accepted.
    return cutToTextLimit(text.toStdString());
}
