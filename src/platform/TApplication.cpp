/*
 * Maps Windows-style flags onto a Qt message box and the button pressed back onto a Windows-style
 * answer code. An exception caught by Guarded goes through ShowException to MessageBox, so errors
 * take the same path as ordinary questions. Each box runs modally and its caller waits for the
 * answer; no state is kept between calls.
 */
#include "platform/TApplication.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>
#include <new>
#include <stdexcept>

namespace {

QString TitleFor(QWidget* parent) {
    if (parent != nullptr && !parent->window()->windowTitle().isEmpty()) {
        return parent->window()->windowTitle();
    }
    return QApplication::applicationName();
}

// The mask drops the button bits: MB_YESNO | MB_ICONQUESTION is 0x24, which leaves 0x20 and gives
// Question.
QMessageBox::Icon IconFor(int flags) {
    switch (flags & 0xF0) {
    case TApplication::MB_ICONERROR:
        return QMessageBox::Critical;
    case TApplication::MB_ICONQUESTION:
        return QMessageBox::Question;
    case TApplication::MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case TApplication::MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

int TApplication::MessageBox(QWidget* parent, const QString& text, const QString& caption,
                             int flags) {
    QMessageBox box(IconFor(flags), caption, text, QMessageBox::NoButton, parent);
    // The program speaks Hungarian whatever translations the system has.
    struct Choice {
        QMessageBox::StandardButton button;
        const char* text;
        int answer;
    };
    QList<Choice> choices;
    switch (flags & 0x0F) {
    case MB_OKCANCEL:
        choices = {{QMessageBox::Ok, "OK", IDOK}, {QMessageBox::Cancel, "Mégse", IDCANCEL}};
        break;
    case MB_YESNO:
        choices = {{QMessageBox::Yes, "&Igen", IDYES}, {QMessageBox::No, "&Nem", IDNO}};
        break;
    default:
        choices = {{QMessageBox::Ok, "OK", IDOK}};
        break;
    }
    for (const Choice& choice : choices) {
        box.addButton(choice.button)->setText(QString::fromUtf8(choice.text));
    }
    // The order of the lists above matters: the first choice is the default button and the last
    // one answers Escape. MB_YESNO therefore defaults to IDYES and gives IDNO on Escape; with OK
    // alone both roles fall to the same button.
    box.setDefaultButton(choices.first().button);
    box.setEscapeButton(choices.last().button);
    const int pressed = box.exec();
    for (const Choice& choice : choices) {
        if (pressed == choice.button) {
            return choice.answer;
        }
    }
    return choices.last().answer;
}

void TApplication::ShowException(QWidget* parent, const std::exception& error) {
    MessageBox(parent, QString::fromUtf8(error.what()), TitleFor(parent), MB_OK | MB_ICONERROR);
}

void TApplication::Guarded(QWidget* parent, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so its handler has to come first or the general
        // one would take it and show what() instead.
        ShowException(parent, std::runtime_error("Nincs elég memória a művelethez."));
    } catch (const std::exception& error) {
        ShowException(parent, error);
    } catch (...) {
        ShowException(parent, std::runtime_error(""));
    }
}

void TApplication::SetHintHidePause(QWidget* root, int milliseconds) {
    root->setToolTipDuration(milliseconds);
    // The search goes through all levels below root but finds only widgets that exist now; one
    // added later keeps its own duration.
    for (QWidget* child : root->findChildren<QWidget*>()) {
        child->setToolTipDuration(milliseconds);
    }
}
