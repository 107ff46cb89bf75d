/*
 * Answers modal windows from a queue while the code that opened them is still blocked in its
 * nested event loop. The public functions share one watch object, created on first use, which
 * holds the queue, the reporter, the log and the last box text. A Show event leads to a queued
 * call that compares the modal with the front answer only, then runs that answer, passes a message
 * box to the log, or reports and closes the modal. A repeating timer closes what stays open too
 * long. Answers must therefore be queued before the step that opens their modal.
 */
#include "support/ModalAnswer.h"

#include "support/ModalLog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <utility>
#include <vector>

namespace {

struct Answer {
    ExpectedModal expected;
    std::function<void(QWidget*)> action;
};

// Sees every modal window open (its show event, through an application event filter) and hands
// it to the answer at the front of the queue from a queued call, which runs in the modal's own
// event loop. No timer decides which answer acts: the order of the modals' openings does.
class ModalWatch : public QObject {
public:
    explicit ModalWatch(QObject* parent) : QObject(parent) {
        qApp->installEventFilter(this);
        // The deadline is polled, so an overdue modal is closed at the first tick after it
        // expires, not at the exact moment.
        overdue.setInterval(250);
        connect(&overdue, &QTimer::timeout, this, [this] { CloseOverdue(); });
    }

    // Hands back the former reporter so that a caller can restore it later.
    std::function<void(const QString&)> SetReporter(std::function<void(const QString&)> report) {
        return std::exchange(report_, std::move(report));
    }
    void Queue(Answer answer) { answers.push_back(std::move(answer)); }
    std::deque<Answer> TakeUnused() { return std::exchange(answers, {}); }
    ModalLog* SwapLog(ModalLog* log) { return std::exchange(log_, log); }
    QString lastText;

    // Without a reporter this does not return, so the clean-up that callers do after it runs only
    // when a reporter is set.
    void Fail(const QString& message) {
        if (report_) {
            report_(message);
            return;
        }
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        std::abort();
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show && object->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(object);
            if (widget->isWindow() && widget->isModal()) {
                // The modal may be deleted before the queued call runs; the guarded pointer then
                // turns null and Handle returns at once.
                QPointer<QWidget> modal(widget);
                open.push_back({modal, QDeadlineTimer(kUnansweredSeconds * 1000)});
                overdue.start();
                QMetaObject::invokeMethod(
                    this, [this, modal] { Handle(modal); }, Qt::QueuedConnection);
            }
        }
        // The event is only observed; returning true would keep the window from receiving its own
        // Show event.
        return false;
    }

private:
    void Handle(const QPointer<QWidget>& modal) {
        if (modal == nullptr || !modal->isVisible()) {
            return;
        }
        auto* box = qobject_cast<QMessageBox*>(modal.data());
        // Later answers are not searched: if the front one is for a file dialog and a message box
        // opens, the box is not matched even when the second answer would fit it. The front answer
        // then stays queued.
        if (!answers.empty() && answers.front().expected.Matches(modal)) {
            // The answer leaves the queue before it runs, because its action may open another
            // modal, whose nested loop must find the next answer at the front.
            const auto action = std::move(answers.front().action);
            answers.pop_front();
            if (box != nullptr) {
                // The text is copied first, since the action usually closes the box.
                lastText = box->text();
            }
            action(modal);
        } else if (box != nullptr && log_ != nullptr) {
            lastText = box->text();
            log_->Take(box);
        } else {
            const QString awaited =
                answers.empty() ? QStringLiteral("no modal") : answers.front().expected.Describe();
            Dismiss(modal, QStringLiteral("A modal opened that no answer was meant for: %1 "
                                          "(the next answer is for %2)")
                               .arg(DescribeModal(modal), awaited));
        }
    }

    // A modal still open past its deadline: the answer left it open, or acted on another.
    void CloseOverdue() {
        // Entries that are closed or deleted are dropped here, and so is an overdue one once
        // dismissed, so each is reported once. The timer stops when none remain and the next Show
        // event starts it again.
        std::vector<Open> still;
        for (Open& shown : open) {
            if (shown.modal == nullptr || !shown.modal->isVisible()) {
                continue;
            }
            if (shown.deadline.hasExpired()) {
                Dismiss(shown.modal, QStringLiteral("A modal was left unanswered for %1 s: %2")
                                         .arg(kUnansweredSeconds)
                                         .arg(DescribeModal(shown.modal)));
            } else {
                still.push_back(shown);
            }
        }
        open = std::move(still);
        if (open.empty()) {
            overdue.stop();
        }
    }

    // Reports before closing, while the modal still exists. Rejecting a dialog ends its nested
    // loop with the rejected result, so the blocked caller goes on as if the user had cancelled.
    void Dismiss(QWidget* modal, const QString& message) {
        Fail(message);
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
    }

    struct Open {
        QPointer<QWidget> modal;
        QDeadlineTimer deadline;
    };

    std::deque<Answer> answers;
    std::vector<Open> open;
    QTimer overdue;
    ModalLog* log_ = nullptr;
    std::function<void(const QString&)> report_;
};

// Needs an existing QApplication at the first call, since the watch installs its event filter on
// it.
ModalWatch& Watch() {
    // The application owns it, so it goes with the application.
    static ModalWatch* watch = new ModalWatch(qApp);
    return *watch;
}

void SendKey(QWidget* modal, Qt::Key key) {
    QTest::keyClick(modal->focusWidget() != nullptr ? modal->focusWidget() : modal, key);
}

} // namespace

ExpectedModal ExpectedModal::FileDialog() {
    return {Kind::File, {}};
}

ExpectedModal ExpectedModal::MessageBox(const QString& textStart) {
    return {Kind::Box, textStart};
}

ExpectedModal ExpectedModal::Dialog(const char* className) {
    return {Kind::Class, QString::fromLatin1(className)};
}

// Subclasses match too: the casts and inherits() accept a class derived from the one named.
bool ExpectedModal::Matches(QWidget* modal) const {
    switch (kind_) {
    case Kind::File:
        return qobject_cast<QFileDialog*>(modal) != nullptr;
    case Kind::Box: {
        auto* box = qobject_cast<QMessageBox*>(modal);
        return box != nullptr && (text_.isEmpty() || box->text().startsWith(text_));
    }
    case Kind::Class:
        return modal->inherits(text_.toLatin1().constData());
    }
    return false;
}

QString ExpectedModal::Describe() const {
    switch (kind_) {
    case Kind::File:
        return QStringLiteral("a file dialog");
    case Kind::Box:
        return text_.isEmpty() ? QStringLiteral("a message box")
                               : QStringLiteral("a message box starting \"%1\"").arg(text_);
    case Kind::Class:
        return QStringLiteral("a %1").arg(text_);
    }
    return {};
}

std::function<void(const QString&)> WatchModals(std::function<void(const QString&)> reportFailure) {
    return Watch().SetReporter(std::move(reportFailure));
}

void ExpectEveryAnswerUsed() {
    // The whole queue is taken before the first report, so nothing carries over to the next test.
    for (const Answer& unused : Watch().TakeUnused()) {
        Watch().Fail(QStringLiteral("An answer was queued for %1, which never opened")
                         .arg(unused.expected.Describe()));
    }
}

ModalLog* SwapActiveModalLog(ModalLog* log) {
    return Watch().SwapLog(log);
}

void AnswerNextModal(const ExpectedModal& expected, std::function<void(QWidget*)> action) {
    Watch().Queue({expected, std::move(action)});
}

void AcceptNextModal(const ExpectedModal& expected) {
    AnswerNextModal(expected, [](QWidget* modal) { SendKey(modal, Qt::Key_Return); });
}

void RejectNextModal(const ExpectedModal& expected) {
    AnswerNextModal(expected, [](QWidget* modal) { SendKey(modal, Qt::Key_Escape); });
}

void PressButtonOfNextModal(const ExpectedModal& expected, const QString& text) {
    AnswerNextModal(expected, [text](QWidget* modal) {
        if (!ClickButtonIn(modal, text)) {
            Watch().Fail(QStringLiteral("No button \"%1\" in %2").arg(text, DescribeModal(modal)));
            // Closes the modal after the report, or it would stay open until its deadline and be
            // reported a second time. The cast is unchecked, so the expected modal must be a
            // QDialog.
            static_cast<QDialog*>(modal)->reject();
        }
    });
}

void ChooseFileIn(QFileDialog* dialog, const QString& path) {
    // The box is found by the object name it has in Qt's own widget dialog.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (name == nullptr) {
        Watch().Fail(QStringLiteral("The file dialog has no file-name box"));
        dialog->reject();
        return;
    }
    // A file still selected in the dialog's lists would win over the typed name.
    for (auto* view : dialog->findChildren<QAbstractItemView*>()) {
        view->clearSelection();
    }
    name->setFocus();
    name->setText(path);
    QTest::keyClick(name, Qt::Key_Return);
    // The dialog returns absolute paths, so the expected one is made absolute and cleaned as well.
    // With default suffix "xls", "/tmp/a" becomes "/tmp/a.xls", while "/tmp/a.bmp" stays as it is.
    QString wanted = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(path).suffix().isEmpty() && !dialog->defaultSuffix().isEmpty()) {
        wanted += QLatin1Char('.') + dialog->defaultSuffix();
    }
    // The key click is delivered synchronously, so a dialog that took the name is already closed
    // here. One still open is rejected to let its caller continue.
    if (dialog->isVisible() || dialog->result() != QDialog::Accepted) {
        Watch().Fail(QStringLiteral("The file dialog did not take %1").arg(path));
        dialog->reject();
    } else if (dialog->selectedFiles() != QStringList(wanted)) {
        Watch().Fail(QStringLiteral("The file dialog chose %1, not %2")
                         .arg(dialog->selectedFiles().join(QLatin1Char(' ')), wanted));
    }
}

void ChooseFileInNextDialog(const QString& path) {
    AnswerNextModal(ExpectedModal::FileDialog(), [path](QWidget* modal) {
        ChooseFileIn(static_cast<QFileDialog*>(modal), path);
    });
}

void PressKeyIn(QWidget* window, int key) {
    QWidget* focused = window->focusWidget();
    QTest::keyClick(focused != nullptr ? focused : window, Qt::Key(key));
}

bool ClickButtonIn(QWidget* modal, const QString& text) {
    for (QAbstractButton* button : modal->findChildren<QAbstractButton*>()) {
        // The first button found that contains the text wins: "Igen" matches "&Igen", but would
        // match a longer label holding that word too. The text is a copy, so the label keeps its
        // '&'.
        if (button->text().remove(QLatin1Char('&')).contains(text)) {
            button->click();
            return true;
        }
    }
    return false;
}

QString DescribeModal(QWidget* modal) {
    QString text = QString::fromLatin1(modal->metaObject()->className()) + QStringLiteral(" \"") +
                   modal->windowTitle() + QLatin1Char('"');
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        text += QStringLiteral(": ") + box->text();
    } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        text += dialog->acceptMode() == QFileDialog::AcceptSave ? QStringLiteral(" (save)")
                                                                : QStringLiteral(" (open)");
    }
    return text;
}

// Stays readable after the box has closed, and is empty until a first box is answered. A box that
// was refused leaves it unchanged.
QString LastModalText() {
    return Watch().lastText;
}
