/*
 * Answers modal windows from a polling timer. A test arms an answer first and then triggers the
 * code that opens the window; the nested event loop of that window runs the timer, which passes
 * the modal to the armed action. The other answers are actions given to AnswerNextModal.
 */
#include "support/ModalAnswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace {

// Kept until the next message box is answered; other modals leave it alone.
QString lastText;

} // namespace

void AnswerNextModal(std::function<void(QWidget*)> action) {
    // The application owns the timer, so one whose modal never came is freed at exit; one that has
    // answered deletes itself. (A timer holding a shared pointer to itself would never be freed.)
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(action)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) {
            return;
        }
        // Stopped before the action, which may run an event loop in which this timer would fire
        // again.
        timer->stop();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            // Read before the action, which may close the box and destroy it.
            lastText = box->text();
        }
        act(modal);
        // Deferred, as this code runs inside the timer's own signal.
        timer->deleteLater();
    });
    timer->start();
}

void PressKeyIn(QWidget* window, int key) {
    QWidget* focused = window->focusWidget();
    QTest::keyClick(focused != nullptr ? focused : window, Qt::Key(key));
}

void AcceptNextModal() {
    AnswerNextModal([](QWidget* modal) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(modal->focusWidget() ? modal->focusWidget() : modal, &press);
    });
}

void RejectNextModal() {
    AnswerNextModal([](QWidget* modal) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(modal->focusWidget() ? modal->focusWidget() : modal, &press);
    });
}

bool ClickButtonIn(QWidget* modal, const QString& text) {
    for (QAbstractButton* button : modal->findChildren<QAbstractButton*>()) {
        // Without the mnemonic sign, "&Save" matches "Save". The first match wins.
        if (button->text().remove(QLatin1Char('&')).contains(text)) {
            button->click();
            return true;
        }
    }
    return false;
}

void PressButtonOfNextModal(const QString& text) {
    AnswerNextModal([text](QWidget* modal) {
        if (!ClickButtonIn(modal, text)) {
            // Closed even without a match, or the code under test would wait on.
            modal->close();
        }
    });
}

void ChooseFileInNextDialog(const QString& path) {
    AnswerNextModal([path](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr) {
            modal->close();
            return;
        }
        dialog->selectFile(path);
        // QFileDialog declares accept protected; through QDialog it is public, and the virtual
        // call still reaches the file dialog's own.
        static_cast<QDialog*>(dialog)->accept();
    });
}

QString LastModalText() {
    return lastText;
}
