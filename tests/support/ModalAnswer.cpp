#include "support/ModalAnswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

QString lastText;

} // namespace

void AnswerNextModal(std::function<void(QWidget*)> action) {
    auto timer = std::make_shared<QTimer>();
    auto act = std::make_shared<std::function<void(QWidget*)>>(std::move(action));
    timer->setInterval(5);
    QObject::connect(timer.get(), &QTimer::timeout, [timer, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) {
            return;
        }
        timer->stop();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            lastText = box->text();
        }
        (*act)(modal);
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
        static_cast<QDialog*>(dialog)->accept();
    });
}

QString LastModalText() {
    return lastText;
}
